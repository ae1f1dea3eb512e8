// The kernels behind ClassifyBlock. Each takes records from index 0 of `records` and stops at
// the last whole group of its width, ORing damaged flags into words the caller has cleared (and
// unmatched flags likewise, unless `unmatched` is null), and returns how many records it took;
// the portable kernel takes every record from `first` on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zrecfix::detail {

void ClassifyPortable(const std::uint8_t* records, std::size_t first, std::size_t count,
                      std::uint8_t* expected, std::uint64_t* damaged, std::uint64_t* unmatched);

// Whether this processor can run the shuffle kernels; false where they are not built.
bool CpuHasSsse3();
bool CpuHasAvx2();
bool CpuHasAvx512vl();

std::size_t ClassifySsse3(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                          std::uint64_t* damaged, std::uint64_t* unmatched);
std::size_t ClassifyAvx2(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                         std::uint64_t* damaged, std::uint64_t* unmatched);
// The AVX2 kernel built for 32 vector registers, where AVX-512VL provides them.
std::size_t ClassifyAvx512vl(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                             std::uint64_t* damaged, std::uint64_t* unmatched);

}  // namespace zrecfix::detail
