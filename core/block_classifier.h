// The record rule over a block of records at once, for the file pass. Per record it yields what
// ClassifyRecord yields: the expected check byte, and whether the record is damaged (a record
// that is not damaged is good when its check byte is the expected one, else unmatched).
// ClassifyRecord stays the reference; the tests hold every path here equal to it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrecfix {

// The ways the block can be classified. Portable works everywhere; the others use byte shuffles
// of the processor and exist only where it has them. Avx512vl is the AVX2 kernel given the 32
// vector registers of AVX-512VL.
enum class ClassifierPath { Portable, Ssse3, Avx2, Avx512vl };

// The number of 64-bit words that hold one damaged flag for each of `count` records.
constexpr std::size_t DamagedWords(std::size_t count) { return (count + 63) / 64; }

// Classifies the `count` records at `records` (16 bytes each, one after another, any alignment).
// Stores record i's expected check byte in expected[i], and sets bit i % 64 of damaged[i / 64]
// when record i is damaged and clears it otherwise (`damaged` holds DamagedWords(count) words,
// bits past `count` end up clear). Unless `unmatched` is null, does the same there for the
// unmatched records (neither good nor damaged); without it nothing of them is looked for. Returns
// the number of damaged records. Reads `records` only. Uses the fastest path this processor has.
std::size_t ClassifyBlock(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                          std::uint64_t* damaged, std::uint64_t* unmatched = nullptr);

// Calls each(i) for each record i below `count` whose bit is set in the DamagedWords(count) words
// at `bits`, in order.
template <typename Each>
void ForEachMarked(const std::uint64_t* bits, std::size_t count, Each each) {
  for (std::size_t word = 0; word < DamagedWords(count); ++word) {
    const std::size_t base = word * 64;
    if (bits[word] == ~std::uint64_t{0}) {
      // A word of marked records, common where the damage is dense, without a branch each.
      for (std::size_t i = base; i < base + 64; ++i) each(i);
      continue;
    }
    for (std::uint64_t left = bits[word]; left != 0; left &= left - 1) {
      each(base + static_cast<std::size_t>(std::countr_zero(left)));
    }
  }
}

// The first record at or after `from` whose bit is set in the DamagedWords(count) words at
// `bits`, or `count` when none below `count` is.
inline std::size_t NextMarked(const std::uint64_t* bits, std::size_t from, std::size_t count) {
  for (std::size_t word = from / 64; word < DamagedWords(count); ++word) {
    std::uint64_t left = bits[word];
    if (word == from / 64) left &= ~std::uint64_t{0} << (from % 64);
    if (left != 0) {
      const std::size_t next = word * 64 + static_cast<std::size_t>(std::countr_zero(left));
      return next < count ? next : count;
    }
  }
  return count;
}

// The last record before `to` whose bit is set in the words at `bits`; one must be.
inline std::size_t LastMarkedBefore(const std::uint64_t* bits, std::size_t to) {
  for (std::size_t word = (to - 1) / 64;; --word) {
    std::uint64_t left = bits[word];
    if (word == (to - 1) / 64 && to % 64 != 0) left &= (std::uint64_t{1} << (to % 64)) - 1;
    if (left != 0) return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(left));
  }
}

// The same on `path`, which must be one of AvailableClassifierPaths().
std::size_t ClassifyBlockOn(ClassifierPath path, const std::uint8_t* records, std::size_t count,
                            std::uint8_t* expected, std::uint64_t* damaged,
                            std::uint64_t* unmatched = nullptr);

// The paths this processor can run, Portable first and the fastest last.
std::vector<ClassifierPath> AvailableClassifierPaths();

// A short name of `path` for reports: "portable", "ssse3", "avx2", "avx512vl".
const char* ClassifierPathName(ClassifierPath path);

}  // namespace zrecfix
