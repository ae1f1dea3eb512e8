// The check byte of a record: CRC-8/MAXIM (the Dallas/Maxim 1-Wire CRC).
#pragma once

#include <array>
#include <cstdint>

namespace zrecfix {

// x^8 + x^5 + x^4 + 1 (0x31) bit-reversed, for the reflected, LSB-first form of the CRC.
inline constexpr std::uint8_t kCrc8ReflectedPolynomial = 0x8C;

// Entry i is the CRC of the single byte i: eight steps of shift right, XOR the polynomial when a
// one falls out.
constexpr std::array<std::uint8_t, 256> BuildCrc8Table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned x = i;
    for (int step = 0; step < 8; ++step) x = (x & 1u) ? (x >> 1) ^ kCrc8ReflectedPolynomial : x >> 1;
    table[i] = static_cast<std::uint8_t>(x);
  }
  return table;
}

// Built by the compiler, so it is constant before any thread can read it.
inline constexpr std::array<std::uint8_t, 256> Crc8Table = BuildCrc8Table();

// The CRC of the first `count` bytes of `data`: initial value 0, no final XOR. A count of zero or
// less gives 0 and reads nothing.
std::uint8_t Crc8(const std::uint8_t* data, std::int32_t count);

}  // namespace zrecfix
