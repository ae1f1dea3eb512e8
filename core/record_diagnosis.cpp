#include "core/record_diagnosis.h"

#include "core/crc8.h"
#include "core/record_rule_tables.h"

namespace zrecfix {
namespace {

// The covered bits whose flip alone gives one syndrome.
struct SyndromeBits {
  std::size_t count = 0;
  std::array<RecordBit, 2> bits{};
};

// The syndrome of payload bit `bit` of byte `byte` flipped: the CRC of fifteen bytes that are zero
// but for that bit, taken straight from the table as Crc8 takes it.
constexpr std::uint8_t PayloadBitSyndrome(std::size_t byte, unsigned bit) {
  std::uint8_t crc = 0;
  for (std::size_t p = 0; p < kPayloadSize; ++p) {
    const std::uint8_t b = p == byte ? static_cast<std::uint8_t>(1u << bit) : std::uint8_t{0};
    crc = Crc8Table[crc ^ b];
  }
  return crc;
}

constexpr bool IsCovered(std::size_t byte, unsigned bit) {
  return byte != kLooseByteIndex || ((kLooseBits >> bit) & 1u) == 0;
}

constexpr void Add(std::array<SyndromeBits, 256>& table, std::uint8_t syndrome, std::size_t byte,
                   unsigned bit) {
  SyndromeBits& entry = table[syndrome];
  // More than two bits to one syndrome would not fit; the checks below would then fail to build.
  if (entry.count < entry.bits.size()) {
    entry.bits[entry.count] = {static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(bit)};
  }
  ++entry.count;
}

constexpr std::array<SyndromeBits, 256> BuildSyndromeTable() {
  std::array<SyndromeBits, 256> table{};
  for (std::size_t byte = 0; byte < kPayloadSize; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (IsCovered(byte, bit)) Add(table, PayloadBitSyndrome(byte, bit), byte, bit);
    }
  }
  // A flipped bit of the check byte is its own syndrome: the expected byte stays as it was.
  for (unsigned bit = 0; bit < 8; ++bit) {
    Add(table, static_cast<std::uint8_t>(1u << bit), kCheckByteIndex, bit);
  }
  return table;
}

// Entry s: the bits whose flip gives syndrome s. Built by the compiler, so it is constant before
// any thread can read it.
constexpr std::array<SyndromeBits, 256> kSyndromeTable = BuildSyndromeTable();

constexpr bool AtMostTwoBitsPerSyndrome() {
  for (const SyndromeBits& entry : kSyndromeTable) {
    if (entry.count > entry.bits.size()) return false;
  }
  return true;
}
static_assert(AtMostTwoBitsPerSyndrome());
// No single flip leaves the check byte right: each is seen.
static_assert(kSyndromeTable[0].count == 0);

// The bits the known damage clears where the expected check byte has them.
constexpr std::uint8_t kDamageClears = kVariantDifference;

}  // namespace

DamageDiagnosis DiagnoseCheckByte(std::uint8_t stored, std::uint8_t expected) {
  const auto syndrome = static_cast<std::uint8_t>(stored ^ expected);
  const auto cleared_by_damage = static_cast<std::uint8_t>(expected & kDamageClears);
  DamageDiagnosis diagnosis;
  // Good, or exactly the known damage: not this unit's to sort.
  if (syndrome == 0 || syndrome == cleared_by_damage) return diagnosis;
  if (const SyndromeBits& entry = kSyndromeTable[syndrome]; entry.count > 0) {
    diagnosis.kind = DamageKind::FlippedBit;
    diagnosis.bit_count = entry.count;
    diagnosis.bits = entry.bits;
    return diagnosis;
  }
  // Only bits that the damage would clear are cleared, and not all of them.
  if ((syndrome & ~cleared_by_damage) == 0) diagnosis.kind = DamageKind::NearMiss;
  return diagnosis;
}

DamageDiagnosis DiagnoseRecord(const DataRecord& record) {
  return DiagnoseCheckByte(record.bytes[kCheckByteIndex], ClassifyRecord(record).expected);
}

}  // namespace zrecfix
