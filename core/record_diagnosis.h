// What the wrong check byte of a record that the record rule leaves alone says of the error
// behind it. The CRC is linear (initial value 0, no final XOR), so for a record with payload p and
// stored check byte c the syndrome c XOR E(p) depends only on the error, not on the payload: each
// single flipped bit among the covered payload bits and the check byte gives a syndrome of its
// own, but for one pair of bits that share one. The diagnosis is told, never applied: it is an
// explanation, not a proof. The polynomial has the factor x + 1, so an error of an odd number of
// bits gives a syndrome of odd weight, and the single flips take 125 of the 128 such syndromes:
// three or five flipped bits nearly always look like one; two or four never do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/record.h"

namespace zrecfix {

// One bit of a record: byte 0 to 15, bit 0 (the least significant) to 7.
struct RecordBit {
  std::uint8_t byte = 0;
  std::uint8_t bit = 0;
  friend bool operator==(const RecordBit&, const RecordBit&) = default;
};

enum class DamageKind {
  FlippedBit,  // one flipped bit would explain the check byte
  NearMiss,    // the expected check byte with some, not all, of the bits the known damage clears
               // cleared
  Other,       // anything else
};

struct DamageDiagnosis {
  DamageKind kind = DamageKind::Other;
  // For FlippedBit: the bits whose flip would explain the check byte, one, or two where the pair
  // shares its syndrome (in record order); none otherwise.
  std::size_t bit_count = 0;
  std::array<RecordBit, 2> bits{};
};

// Sorts a record that the record rule finds unmatched (ClassifyRecord): one flipped bit when its
// syndrome is one that a single flip gives; else a near miss when its check byte is the expected
// one with a non-empty part, not all, of the bits that the known damage clears (those of
// expected AND (expected XOR variant)) cleared; else other damage. A near miss by one bit is one
// flipped bit of the check byte too, and is named as that. A good or a damaged record is no
// damage of these kinds: it comes back as Other. Reads the record only.
DamageDiagnosis DiagnoseRecord(const DataRecord& record);

// The same from the stored and the expected check byte of a record.
DamageDiagnosis DiagnoseCheckByte(std::uint8_t stored, std::uint8_t expected);

}  // namespace zrecfix
