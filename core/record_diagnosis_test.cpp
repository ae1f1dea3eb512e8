// The diagnosis against errors the test makes itself, on records whose check bytes come from
// Boost.CRC: the unit's table is never the judge of its own answers.
#include "core/record_diagnosis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/crc.hpp>
#include <map>
#include <random>
#include <vector>

namespace zrecfix {
namespace {

// The expected check byte by the catalogue's CRC-8/MAXIM, the loose bits of byte 13 counted as 1.
std::uint8_t OracleExpected(const DataRecord& record) {
  std::array<std::uint8_t, kPayloadSize> payload;
  std::copy_n(record.bytes.begin(), kPayloadSize, payload.begin());
  payload[13] |= 0x03;
  boost::crc_optimal<8, 0x31, 0, 0, true, true> oracle;
  oracle.process_bytes(payload.data(), payload.size());
  return static_cast<std::uint8_t>(oracle.checksum());
}

DataRecord RandomGoodRecord(std::mt19937& random) {
  DataRecord record{};
  for (std::size_t i = 0; i < kPayloadSize; ++i)
    record.bytes[i] = static_cast<std::uint8_t>(random());
  record.bytes[15] = OracleExpected(record);
  return record;
}

// The 126 bits the check byte covers or is: bytes 0 to 14 but bits 0 and 1 of byte 13, and byte 15.
std::vector<RecordBit> CoveredBits() {
  std::vector<RecordBit> bits;
  for (std::uint8_t byte = 0; byte < kRecordSize; ++byte) {
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
      if (byte == 13 && bit < 2) continue;
      bits.push_back({byte, bit});
    }
  }
  return bits;
}

DataRecord Flipped(DataRecord record, RecordBit bit) {
  record.bytes[bit.byte] ^= static_cast<std::uint8_t>(1u << bit.bit);
  return record;
}

std::uint8_t SyndromeOf(const DataRecord& record) {
  return static_cast<std::uint8_t>(record.bytes[15] ^ OracleExpected(record));
}

// Syndrome -> the bits whose single flip gives it, found by flipping each bit of a good record.
std::map<std::uint8_t, std::vector<RecordBit>> SingleFlipSyndromes(const DataRecord& good) {
  std::map<std::uint8_t, std::vector<RecordBit>> syndromes;
  for (RecordBit bit : CoveredBits()) syndromes[SyndromeOf(Flipped(good, bit))].push_back(bit);
  return syndromes;
}

std::vector<RecordBit> NamedBits(const DamageDiagnosis& diagnosis) {
  return {diagnosis.bits.begin(), diagnosis.bits.begin() + diagnosis.bit_count};
}

TEST(RecordDiagnosis, TheSingleFlipsGive125SyndromesOnePairShared) {
  std::mt19937 random(35);
  const DataRecord good = RandomGoodRecord(random);
  EXPECT_EQ(CoveredBits().size(), 126u);
  const auto syndromes = SingleFlipSyndromes(good);
  EXPECT_EQ(syndromes.size(), 125u);
  EXPECT_EQ(syndromes.count(0), 0u);  // every covered flip is seen
  std::vector<std::vector<RecordBit>> shared;
  for (const auto& [syndrome, bits] : syndromes) {
    if (bits.size() > 1) shared.push_back(bits);
  }
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0], (std::vector<RecordBit>{{0, 0}, {15, 7}}));
  // The syndromes are the error's, not the payload's: another record gives the same map.
  EXPECT_EQ(SingleFlipSyndromes(RandomGoodRecord(random)), syndromes);
  // The loose bits are outside the check: their flip changes nothing, so no diagnosis can name
  // them.
  for (std::uint8_t bit : {std::uint8_t{0}, std::uint8_t{1}})
    EXPECT_EQ(SyndromeOf(Flipped(good, {13, bit})), 0);
}

TEST(RecordDiagnosis, NamesEverySingleFlippedBit) {
  std::mt19937 random(3500);
  for (int round = 0; round < 40; ++round) {
    const DataRecord good = RandomGoodRecord(random);
    const auto syndromes = SingleFlipSyndromes(good);
    for (RecordBit bit : CoveredBits()) {
      SCOPED_TRACE(::testing::Message()
                   << "round " << round << ", byte " << int(bit.byte) << ", bit " << int(bit.bit));
      const DataRecord damaged = Flipped(good, bit);
      if (ClassifyRecord(damaged).verdict == RecordVerdict::Damaged) {
        // The flip made exactly the known damage, which the rule repairs: nothing to diagnose.
        continue;
      }
      ASSERT_EQ(ClassifyRecord(damaged).verdict, RecordVerdict::Unmatched);
      const DamageDiagnosis diagnosis = DiagnoseRecord(damaged);
      EXPECT_EQ(diagnosis.kind, DamageKind::FlippedBit);
      EXPECT_EQ(NamedBits(diagnosis), syndromes.at(SyndromeOf(damaged)));
      const std::vector<RecordBit> named = NamedBits(diagnosis);
      EXPECT_NE(std::find(named.begin(), named.end(), bit), named.end());
    }
  }
}

// Check bytes that are the expected one with each part of the bits the known damage clears
// cleared: all of them is the damage itself, two of three a near miss, one of them also one
// flipped bit of the check byte, which is named as that.
TEST(RecordDiagnosis, TellsNearMissesOfTheKnownDamage) {
  struct Case {
    std::uint8_t has;      // which of bits 7, 6 and 2 the expected check byte has
    std::uint8_t cleared;  // which of them are cleared in the stored one
    RecordVerdict verdict;
    DamageKind kind;
    std::vector<RecordBit> named;
  };
  const std::vector<Case> cases = {
      {0xC4, 0xC0, RecordVerdict::Unmatched, DamageKind::NearMiss, {}},
      {0xC4, 0x84, RecordVerdict::Unmatched, DamageKind::NearMiss, {}},
      {0xC4, 0x44, RecordVerdict::Unmatched, DamageKind::NearMiss, {}},
      {0xC4, 0x80, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{0, 0}, {15, 7}}},
      {0xC4, 0x40, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{15, 6}}},
      {0xC4, 0x04, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{15, 2}}},
      {0xC4, 0xC4, RecordVerdict::Damaged, DamageKind::Other, {}},
      {0xC0, 0x80, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{0, 0}, {15, 7}}},
      {0xC0, 0x40, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{15, 6}}},
      {0xC0, 0xC0, RecordVerdict::Damaged, DamageKind::Other, {}},
      {0x84, 0x04, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{15, 2}}},
      {0x44, 0x40, RecordVerdict::Unmatched, DamageKind::FlippedBit, {{15, 6}}},
  };
  std::mt19937 random(77);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "has " << int(c.has) << ", cleared " << int(c.cleared));
    for (int found = 0; found < 8;) {
      DataRecord record = RandomGoodRecord(random);
      const std::uint8_t expected = record.bytes[15];
      if ((expected & 0xC4) != c.has) continue;
      ++found;
      record.bytes[15] = static_cast<std::uint8_t>(expected & ~c.cleared);
      EXPECT_EQ(ClassifyRecord(record).verdict, c.verdict);
      const DamageDiagnosis diagnosis = DiagnoseRecord(record);
      EXPECT_EQ(diagnosis.kind, c.kind);
      EXPECT_EQ(NamedBits(diagnosis), c.named);
    }
  }
}

// Two flips whose syndrome no single flip gives are never named as one. With this CRC that is every
// pair (its polynomial has the factor x + 1, so an odd number of flips gives a syndrome of odd
// weight and an even number one of even weight); three flips nearly always give a single flip's
// syndrome, which is why the words say "would explain".
TEST(RecordDiagnosis, NeverNamesABitWhereNoSingleFlipExplains) {
  std::mt19937 random(135);
  const std::vector<RecordBit> bits = CoveredBits();
  int pairs = 0;
  for (int round = 0; round < 3; ++round) {
    const DataRecord good = RandomGoodRecord(random);
    const auto syndromes = SingleFlipSyndromes(good);
    for (std::size_t i = 0; i < bits.size(); ++i) {
      for (std::size_t j = i + 1; j < bits.size(); ++j) {
        const DataRecord damaged = Flipped(Flipped(good, bits[i]), bits[j]);
        if (ClassifyRecord(damaged).verdict != RecordVerdict::Unmatched) continue;
        if (syndromes.count(SyndromeOf(damaged)) != 0) continue;
        ++pairs;
        const DamageDiagnosis diagnosis = DiagnoseRecord(damaged);
        EXPECT_NE(diagnosis.kind, DamageKind::FlippedBit);
        EXPECT_EQ(diagnosis.bit_count, 0u);
      }
    }
  }
  EXPECT_GT(pairs, 20000);

  int explained = 0, triples = 0;
  const DataRecord good = RandomGoodRecord(random);
  const auto syndromes = SingleFlipSyndromes(good);
  std::uniform_int_distribution<std::size_t> pick(0, bits.size() - 1);
  for (int sample = 0; sample < 2000; ++sample) {
    const std::size_t i = pick(random), j = pick(random), k = pick(random);
    if (i == j || j == k || i == k) continue;
    const DataRecord damaged = Flipped(Flipped(Flipped(good, bits[i]), bits[j]), bits[k]);
    if (ClassifyRecord(damaged).verdict != RecordVerdict::Unmatched) continue;
    ++triples;
    const bool one_would = syndromes.count(SyndromeOf(damaged)) != 0;
    explained += one_would;
    EXPECT_EQ(DiagnoseRecord(damaged).kind == DamageKind::FlippedBit, one_would);
  }
  EXPECT_GT(explained, triples * 9 / 10);  // 125 of the 128 odd syndromes are single flips
}

TEST(RecordDiagnosis, LeavesGoodAndDamagedRecordsAlone) {
  DataRecord record{};  // fifteen zero bytes: expected 0x55, damaged 0x11
  record.bytes[15] = 0x55;
  EXPECT_EQ(DiagnoseRecord(record).kind, DamageKind::Other);
  record.bytes[15] = 0x11;
  EXPECT_EQ(DiagnoseRecord(record).kind, DamageKind::Other);
  // Unmatched, and syndromes 0x55 and 0xAA are no single flip and not a near miss.
  for (std::uint8_t stored : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    record.bytes[15] = stored;
    EXPECT_EQ(DiagnoseRecord(record).kind, DamageKind::Other);
  }
}

}  // namespace
}  // namespace zrecfix
