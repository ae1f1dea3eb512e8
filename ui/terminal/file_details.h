// What -v says of a data file beyond its line: what the record rule leaves alone, told by the
// file pass itself as it classifies (UnmatchedObserver), so the file is read once, and each
// unmatched record sorted by what would explain it (DiagnoseRecord).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/record_diagnosis.h"
#include "core/unmatched_observer.h"

namespace zrecfix {

// The first this many records of each kind of other damage are named.
inline constexpr std::size_t kNamedOtherDamage = 5;

// One for each DamageKind, in its order.
inline constexpr std::size_t kDamageKinds = 3;
static_assert(static_cast<std::size_t>(DamageKind::Other) + 1 == kDamageKinds);

struct NamedRecord {
  std::uint64_t number = 0;  // from 0
  DamageDiagnosis diagnosis;
};

// The unmatched records of one kind.
struct DamageOfAKind {
  std::uint64_t count = 0;
  std::vector<NamedRecord> first;  // the first of them, at most kNamedOtherDamage
};

struct FileDetails {
  std::array<DamageOfAKind, kDamageKinds> other_damage;  // by DamageKind
  std::uint64_t tail_bytes = 0;                          // bytes after the last whole record
  bool too_short = false;                                // not empty, but shorter than one record

  // All unmatched records: wrong check byte, not the rule's.
  std::uint64_t OtherDamage() const;
};

// Collects the details of the file whose pass it is told of; each pass begins them afresh.
class FileDetailsCollector final : public UnmatchedObserver {
 public:
  void PassBegins(std::uint64_t file_bytes) override;
  void Unmatched(std::uint64_t number, const DataRecord& record, std::uint8_t expected) override;

  // What the last pass told; nothing before the first.
  const FileDetails& details() const { return details_; }

 private:
  FileDetails details_;
};

// The unmatched records of a folder's files, by DamageKind.
using DamageTotals = std::array<std::uint64_t, kDamageKinds>;

// Adds the counts of `details` to `totals`.
void AddDamage(DamageTotals& totals, const FileDetails& details);

// The indented lines that tell `details`, none when there is nothing to tell.
std::vector<std::string> FileDetailLines(const FileDetails& details);

// What -v says of `totals` after a folder's summary, to follow the folder's name.
std::string DamageTotalsText(const DamageTotals& totals);

}  // namespace zrecfix
