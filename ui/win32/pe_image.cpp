/*
 * Patches a linked executable held in memory: MarkRunFromSwap finds the COFF header through the
 * DOS header, sets the flag there and then has PeChecksum recompute the checksum over the changed
 * bytes. Read and Write do no bounds checks, so the header checks must come before any access they
 * cover.
 */
#include "ui/win32/pe_image.h"

#include <cstddef>

namespace zrecfix::win32 {
namespace {

// Offsets fixed by the PE format: the DOS header's pointer to the PE signature, and from the
// signature on the COFF header's fields and the optional header's checksum.
constexpr std::size_t kNewHeaderPointer = 0x3c;
constexpr std::size_t kCharacteristics = 4 + 18;
constexpr std::size_t kSizeOfOptionalHeader = 4 + 16;
constexpr std::size_t kOptionalHeader = 4 + 20;
// The same offset in 32-bit and 64-bit optional headers, so the two kinds need no telling apart.
constexpr std::size_t kCheckSumInOptionalHeader = 64;

// Little-endian, `size` at most 4: the bytes 50 45 00 00 give 0x00004550.
std::uint32_t Read(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

void Write(std::vector<std::uint8_t>& bytes, std::size_t at, int size, std::uint32_t value) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

std::uint32_t PeChecksum(const std::vector<std::uint8_t>& image, std::size_t checksum_offset) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < image.size(); at += 2) {
    std::uint32_t word = image[at];
    // In a file of odd length the last byte counts as a word with a zero high half.
    if (at + 1 < image.size()) word |= static_cast<std::uint32_t>(image[at + 1]) << 8;
    // The checksum field's two words count as zero.
    if (at >= checksum_offset && at < checksum_offset + 4) word = 0;
    sum += word;
    // Folding at each step keeps the sum within 16 bits: at most 0xffff + 0xffff = 0x1fffe, which
    // folds to 0xffff.
    sum = (sum & 0xffff) + (sum >> 16);
  }
  sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + image.size());
}

bool MarkRunFromSwap(std::vector<std::uint8_t>& image) {
  if (image.size() < kNewHeaderPointer + 4 || image[0] != 'M' || image[1] != 'Z') return false;
  const std::size_t pe = Read(image, kNewHeaderPointer, 4);
  // Comparing `pe` with the size first keeps the unsigned subtraction from wrapping.
  if (pe > image.size() || image.size() - pe < kOptionalHeader) return false;
  if (Read(image, pe, 4) != 0x00004550) return false;  // "PE\0\0"
  const std::size_t optional_size = Read(image, pe + kSizeOfOptionalHeader, 2);
  if (optional_size < kCheckSumInOptionalHeader + 4 ||
      image.size() - pe - kOptionalHeader < optional_size) {
    return false;
  }
  const std::size_t characteristics = pe + kCharacteristics;
  Write(image, characteristics, 2, Read(image, characteristics, 2) | kRemovableRunFromSwap);
  const std::size_t checksum = pe + kOptionalHeader + kCheckSumInOptionalHeader;
  // Comes after the flag is written, since the Characteristics word is part of the sum.
  if (Read(image, checksum, 4) != 0) Write(image, checksum, 4, PeChecksum(image, checksum));
  return true;
}

}  // namespace zrecfix::win32
