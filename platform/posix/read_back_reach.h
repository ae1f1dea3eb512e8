// Whether a read-back of an open file can pass every cache between the program and the device.
#pragma once

#include <string_view>

namespace zrecfix::platform::posix {

// The magic number statfs gives for every FUSE file system (linux/magic.h's FUSE_SUPER_MAGIC).
inline constexpr long kFuseMagic = 0x65735546;

// The file system type that the mount-table line `mountinfo_line` (the format of
// /proc/self/mountinfo) names, if it is the line of the device `major:minor`; empty otherwise.
std::string_view MountTypeOf(std::string_view mountinfo_line, unsigned major, unsigned minor);

// False when what the uncached reader gets of the file open at `fd` can come from a cache all the
// same: the file lies on a FUSE block file system (fuseblk: ntfs-3g, exfat-fuse), whose daemon
// reads its block device through that device's cache, or its data is kept inline in the file
// system's metadata (ext4 inline_data, btrfs small files), which is read through the cache of
// the metadata. True otherwise, and when the system cannot say.
bool ReadBackReachesDevice(int fd);

}  // namespace zrecfix::platform::posix
