// One 16-byte record of a data file and the rule that sorts it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zrecfix {

inline constexpr std::size_t kRecordSize = 16;
// Bytes 0 to 14 are payload, byte 15 the check byte over them.
inline constexpr std::size_t kPayloadSize = 15;
inline constexpr std::size_t kCheckByteIndex = 15;
// Bits 0 and 1 of byte 13 lie outside the check: it is computed as if both were 1.
inline constexpr std::size_t kLooseByteIndex = 13;
inline constexpr std::uint8_t kLooseBits = 0x03;
// The damaged check byte comes from a variant CRC taken with this bit of byte 13 cleared.
inline constexpr std::uint8_t kVariantClearedBit = 0x01;

struct DataRecord {
  std::array<std::uint8_t, kRecordSize> bytes;
};

enum class RecordVerdict {
  Good,       // byte 15 is the expected check byte
  Damaged,    // byte 15 is expected AND variant, and not expected: counted, and repaired
  Unmatched,  // anything else: neither counted nor changed
};

struct RecordClass {
  RecordVerdict verdict;
  std::uint8_t expected;  // the check byte a repair writes, whatever the verdict
};

// Sorts `record` and yields its expected check byte. Reads the record only.
RecordClass ClassifyRecord(const DataRecord& record);

}  // namespace zrecfix
