/*
 * Computes the CRC a byte at a time, one table lookup each.
 */
#include "core/crc8.h"

namespace zrecfix {

std::uint8_t Crc8(const std::uint8_t* data, std::int32_t count) {
  std::uint8_t crc = 0;
  for (std::int32_t i = 0; i < count; ++i) crc = Crc8Table[crc ^ data[i]];
  return crc;
}

}  // namespace zrecfix
