// Records with one chosen kind of damage that the record rule leaves alone, their check bytes
// taken from Boost.CRC (the catalogue's CRC-8/MAXIM), not from the program's own code.
#pragma once

#include <cstdint>

#include "testing/temp_folder.h"

namespace zrecfix::testing {

// The expected check byte of the 16-byte `record` by Boost.CRC, the loose bits of byte 13
// counted as 1.
std::uint8_t OracleCheckByte(const Bytes& record);

// A good record from `seed` with bit `bit` (0 the least significant) of byte `byte` flipped, the
// first seed from `seed` on for which the flip is not the known damage.
Bytes FlippedBitRecord(std::uint32_t seed, std::size_t byte, unsigned bit);

// A record from `seed` whose expected check byte has bits 7, 6 and 2 set, with those of
// `cleared` (a mask within 0xC4) cleared in its check byte.
Bytes ClearedBitsRecord(std::uint32_t seed, std::uint8_t cleared);

// A record from `seed` whose check byte has bits 0 and 1 flipped: no single flip gives that, and
// it is no near miss of the known damage.
Bytes OtherDamageRecord(std::uint32_t seed);

}  // namespace zrecfix::testing
