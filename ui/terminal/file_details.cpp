/*
 * Gathers what one pass over a file finds beyond repair by the rule, and turns it into indented
 * report lines. PassBegins must come first for each file: it clears the previous details and
 * judges the size, after which Unmatched files each record under its kind of damage.
 * FileDetailLines prints one file's details, while AddDamage sums the counts of several files for
 * DamageTotalsText.
 */
#include "ui/terminal/file_details.h"

#include <numeric>

#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

// Takes the index used in other_damage; a value that is no named kind falls to the text for other
// damage.
std::string_view KindText(std::size_t kind) {
  switch (static_cast<DamageKind>(kind)) {
    case DamageKind::FlippedBit:
      return kDetailFlippedBit;
    case DamageKind::NearMiss:
      return kDetailNearMiss;
    case DamageKind::Other:
      break;
  }
  return kDetailOtherKind;
}

// "запись N (байт 16·N)", and for a flipped bit ": байт B, бит K" for each bit it names.
std::string RecordText(const NamedRecord& named) {
  // Records are numbered from 0, so with 16-byte records number 3 starts at byte 48.
  std::string text = std::string(kDetailRecord) + std::to_string(named.number) +
                     std::string(kDetailRecordOffset) + std::to_string(named.number * kRecordSize) +
                     ")";
  // With a bit_count of 0 the loop adds nothing and the text ends at the parenthesis. Several bits
  // are alternatives, joined by kDetailOr.
  for (std::size_t i = 0; i < named.diagnosis.bit_count; ++i) {
    const RecordBit bit = named.diagnosis.bits[i];
    text += std::string(i == 0 ? ": " : kDetailOr) + std::string(kDetailByte) +
            std::to_string(bit.byte) + std::string(kDetailBit) + std::to_string(bit.bit);
  }
  return text;
}

}  // namespace

std::uint64_t FileDetails::OtherDamage() const {
  std::uint64_t all = 0;
  for (const DamageOfAKind& kind : other_damage) all += kind.count;
  return all;
}

// With 16-byte records, 40 bytes make 2 records and a tail of 8. A file of 10 bytes is too short
// and reports no tail, and an empty file sets neither.
void FileDetailsCollector::PassBegins(std::uint64_t file_bytes) {
  details_ = {};
  const std::uint64_t records = file_bytes / kRecordSize;
  details_.too_short = file_bytes > 0 && records == 0;
  details_.tail_bytes = records > 0 ? file_bytes % kRecordSize : 0;
}

void FileDetailsCollector::Unmatched(std::uint64_t number, const DataRecord& record,
                                     std::uint8_t expected) {
  const DamageDiagnosis diagnosis = DiagnoseCheckByte(record.bytes[kCheckByteIndex], expected);
  DamageOfAKind& kind = details_.other_damage[static_cast<std::size_t>(diagnosis.kind)];
  ++kind.count;
  // Only the first kNamedOtherDamage records of a kind are kept, which bounds the memory for a
  // badly damaged file; count goes on rising.
  if (kind.first.size() < kNamedOtherDamage) kind.first.push_back({number, diagnosis});
}

// Adds to what totals already holds, so the caller starts it at zero and passes each file once.
void AddDamage(DamageTotals& totals, const FileDetails& details) {
  for (std::size_t kind = 0; kind < kDamageKinds; ++kind) {
    totals[kind] += details.other_damage[kind].count;
  }
}

// Returns no lines when there is nothing to tell.
std::vector<std::string> FileDetailLines(const FileDetails& details) {
  std::vector<std::string> lines;
  const std::string indent(kDetailIndent), kind_indent = indent + std::string(kDetailStep),
                                           record_indent = kind_indent + std::string(kDetailStep);
  if (details.too_short) lines.push_back(indent + std::string(kDetailTooShort));
  if (const std::uint64_t all = details.OtherDamage(); all > 0) {
    lines.push_back(indent + std::string(kDetailOtherDamage) + std::to_string(all));
    for (std::size_t kind = 0; kind < kDamageKinds; ++kind) {
      const DamageOfAKind& of_kind = details.other_damage[kind];
      if (of_kind.count == 0) continue;
      lines.push_back(kind_indent + std::string(KindText(kind)) + std::to_string(of_kind.count));
      for (const NamedRecord& named : of_kind.first)
        lines.push_back(record_indent + RecordText(named));
      // A count above the number of kept records means that some were not named, and a closing
      // line says so.
      if (of_kind.count > of_kind.first.size()) {
        lines.push_back(record_indent + std::string(kDetailMore));
      }
    }
  }
  if (details.tail_bytes > 0) {
    lines.push_back(indent + std::string(kDetailTailBytes) + std::to_string(details.tail_bytes));
  }
  return lines;
}

std::string DamageTotalsText(const DamageTotals& totals) {
  const auto kind = [&totals](DamageKind k) {
    return std::to_string(totals[static_cast<std::size_t>(k)]);
  };
  // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
  const std::uint64_t all = std::accumulate(totals.begin(), totals.end(), std::uint64_t{0});
  std::string text = std::string(kTotalsOtherDamage) + std::to_string(all);
  // Without damage the text ends after the zero, with no breakdown by kind.
  if (all == 0) return text;
  return text + std::string(kTotalsFlippedBit) + kind(DamageKind::FlippedBit) +
         std::string(kTotalsNearMiss) + kind(DamageKind::NearMiss) + std::string(kTotalsOtherKind) +
         kind(DamageKind::Other) + ")";
}

}  // namespace zrecfix
