// The header fields of a Windows executable that the build sets after linking. Portable C++: the
// build runs it on the machine that builds, the tests on Windows.
#pragma once

#include <cstdint>
#include <vector>

namespace zrecfix::win32 {

// The COFF header flag that tells the loader to copy the image to the swap file when it runs
// from removable or network media, so pulling the stick cannot take pages still to be read.
inline constexpr std::uint16_t kRemovableRunFromSwap = 0x0400;

// Sets kRemovableRunFromSwap in the Characteristics of the PE image `image` and brings a nonzero
// header checksum up to date; a zero checksum, which nothing checks, stays zero. False, with
// `image` unchanged, when `image` is not a PE image whose headers lie within it.
bool MarkRunFromSwap(std::vector<std::uint8_t>& image);

// The PE checksum of `image` as the system computes it: the 16-bit words of the file summed with
// end-around carry, the checksum field itself counted as zero, plus the file's length.
// `checksum_offset` is where the 4-byte field lies.
std::uint32_t PeChecksum(const std::vector<std::uint8_t>& image, std::size_t checksum_offset);

}  // namespace zrecfix::win32
