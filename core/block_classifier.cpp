/*
 * Classifies a block by letting a vector kernel take the whole groups at its start and the
 * portable loop finish the tail. Both OR their flags into the same words, so ClassifyBlockOn
 * clears those first and counts the damaged bits once both are done. ClassifyBlock does this on
 * the last path that the processor checks put in the list.
 */
#include "core/block_classifier.h"

#include <algorithm>
#include <bit>

#include "core/block_classifier_kernels.h"
#include "core/record.h"
#include "core/record_rule_tables.h"

namespace zrecfix {
namespace detail {

void ClassifyPortable(const std::uint8_t* records, std::size_t first, std::size_t count,
                      std::uint8_t* expected, std::uint64_t* damaged, std::uint64_t* unmatched) {
  for (std::size_t i = first; i < count; ++i) {
    const std::uint8_t* record = records + i * kRecordSize;
    const std::uint8_t e = ExpectedCheckByte(record);
    expected[i] = e;
    const bool damaged_form = IsDamagedForm(record[kCheckByteIndex], e);
    // Record 70 lands in bit 6 of word 1. ORing keeps the flags a vector kernel has already put in
    // a word both share.
    damaged[i / 64] |= static_cast<std::uint64_t>(damaged_form) << (i % 64);
    if (unmatched) {
      const bool is_unmatched = record[kCheckByteIndex] != e && !damaged_form;
      unmatched[i / 64] |= static_cast<std::uint64_t>(is_unmatched) << (i % 64);
    }
  }
}

}  // namespace detail

namespace {

// Relies on AvailableClassifierPaths ending with the fastest path; back() is valid because
// Portable is in the list on every processor.
ClassifierPath FastestPath() {
  // Asked once; the answer cannot change while the program runs.
  static const ClassifierPath fastest = AvailableClassifierPaths().back();
  return fastest;
}

}  // namespace

std::vector<ClassifierPath> AvailableClassifierPaths() {
  std::vector<ClassifierPath> paths = {ClassifierPath::Portable};
  if (detail::CpuHasSsse3()) paths.push_back(ClassifierPath::Ssse3);
  if (detail::CpuHasAvx2()) paths.push_back(ClassifierPath::Avx2);
  if (detail::CpuHasAvx512vl()) paths.push_back(ClassifierPath::Avx512vl);
  return paths;
}

const char* ClassifierPathName(ClassifierPath path) {
  switch (path) {
    case ClassifierPath::Ssse3:
      return "ssse3";
    case ClassifierPath::Avx2:
      return "avx2";
    case ClassifierPath::Avx512vl:
      return "avx512vl";
    case ClassifierPath::Portable:
      break;
  }
  return "portable";
}

std::size_t ClassifyBlockOn(ClassifierPath path, const std::uint8_t* records, std::size_t count,
                            std::uint8_t* expected, std::uint64_t* damaged,
                            std::uint64_t* unmatched) {
  std::fill_n(damaged, DamagedWords(count), std::uint64_t{0});
  if (unmatched) std::fill_n(unmatched, DamagedWords(count), std::uint64_t{0});
  std::size_t done = 0;  // records the vector path took; the portable one does the rest
  switch (path) {
    case ClassifierPath::Avx2:
      done = detail::ClassifyAvx2(records, count, expected, damaged, unmatched);
      break;
    case ClassifierPath::Avx512vl:
      done = detail::ClassifyAvx512vl(records, count, expected, damaged, unmatched);
      break;
    case ClassifierPath::Ssse3:
      done = detail::ClassifySsse3(records, count, expected, damaged, unmatched);
      break;
    case ClassifierPath::Portable:
      break;
  }
  // With 100 records the AVX2 kernel takes 96, and this call adds records 96 to 99 as bits 32 to
  // 35 of word 1. On the Portable path, or where a kernel returns 0, it takes the whole block.
  detail::ClassifyPortable(records, done, count, expected, damaged, unmatched);
  std::size_t found = 0;
  // Whole words can be counted because the bits past `count` were cleared above and no kernel sets
  // them.
  for (std::size_t w = 0; w < DamagedWords(count); ++w)
    found += static_cast<std::size_t>(std::popcount(damaged[w]));
  return found;
}

std::size_t ClassifyBlock(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                          std::uint64_t* damaged, std::uint64_t* unmatched) {
  return ClassifyBlockOn(FastestPath(), records, count, expected, damaged, unmatched);
}

}  // namespace zrecfix
