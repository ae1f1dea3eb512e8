#include "testing/damage_records.h"

#include <boost/crc.hpp>

namespace zrecfix::testing {
namespace {

// Fifteen payload bytes from `seed`, and room for the check byte.
Bytes Payload(std::uint32_t seed) {
  Bytes record(16);
  std::uint32_t state = seed * 2246822519u + 374761393u;
  for (std::size_t i = 0; i < 15; ++i) {
    state = state * 1664525u + 1013904223u;
    record[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return record;
}

Bytes GoodRecord(std::uint32_t seed) {
  Bytes record = Payload(seed);
  record[15] = OracleCheckByte(record);
  return record;
}

// Whether `record`'s check byte is its expected one with bits 7, 6 and 2 cleared where it has
// them: the known damage.
bool IsKnownDamage(const Bytes& record) {
  const std::uint8_t expected = OracleCheckByte(record);
  return record[15] != expected && record[15] == (expected & 0x3B);
}

}  // namespace

std::uint8_t OracleCheckByte(const Bytes& record) {
  Bytes payload(record.begin(), record.begin() + 15);
  payload[13] |= 0x03;
  boost::crc_optimal<8, 0x31, 0, 0, true, true> oracle;
  oracle.process_bytes(payload.data(), payload.size());
  return static_cast<std::uint8_t>(oracle.checksum());
}

Bytes FlippedBitRecord(std::uint32_t seed, std::size_t byte, unsigned bit) {
  for (;; ++seed) {
    Bytes record = GoodRecord(seed);
    record[byte] ^= static_cast<std::uint8_t>(1u << bit);
    if (!IsKnownDamage(record)) return record;
  }
}

Bytes ClearedBitsRecord(std::uint32_t seed, std::uint8_t cleared) {
  for (;; ++seed) {
    Bytes record = GoodRecord(seed);
    if ((record[15] & 0xC4) != 0xC4) continue;
    record[15] = static_cast<std::uint8_t>(record[15] & ~cleared);
    return record;
  }
}

Bytes OtherDamageRecord(std::uint32_t seed) {
  Bytes record = GoodRecord(seed);
  record[15] ^= 0x03;
  return record;
}

}  // namespace zrecfix::testing
