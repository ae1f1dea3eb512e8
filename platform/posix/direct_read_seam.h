// The one read of the uncached reader on a descriptor opened past the cache, which tests replace
// to meet what some file systems do: take the O_DIRECT open and refuse the read with EINVAL.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace zrecfix::platform {

using PreadCall = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

// ::pread unless a test has replaced it; set only while no pass runs.
extern PreadCall direct_pread;

}  // namespace zrecfix::platform
