/*
 * Pins the CRC down with fixed known values, Boost as a second implementation, counts that must
 * read nothing, and the remainder of a message that carries its own CRC.
 */
#include "core/crc8.h"

#include <gtest/gtest.h>

#include <boost/crc.hpp>
#include <random>
#include <vector>

namespace zrecfix {
namespace {

TEST(Crc8, GivesThePublishedCheckValue) {
  const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc8(digits, 9), 0xA1);
}

TEST(Crc8, ReadsNothingForZeroOrNegativeCounts) {
  // A null pointer proves that nothing is read.
  EXPECT_EQ(Crc8(nullptr, 0), 0);
  EXPECT_EQ(Crc8(nullptr, -1), 0);
  EXPECT_EQ(Crc8(nullptr, INT32_MIN), 0);
}

TEST(Crc8, TableHoldsTheCatalogueEntries) {
  // Entry 0x80 is the bare polynomial: its single one falls out only at the eighth step.
  const std::pair<int, int> entries[] = {{0x00, 0x00}, {0x01, 0x5E}, {0x02, 0xBC}, {0x03, 0xE2},
                                         {0x5E, 0xC4}, {0x80, 0x8C}, {0xFF, 0x35}};
  for (auto [index, entry] : entries) EXPECT_EQ(Crc8Table[index], entry) << "index " << index;
}

TEST(Crc8, AgreesWithBoostCrcOverRandomInputs) {
  // A fixed seed, so a failing round comes up again on the next run.
  std::mt19937 random(20261218);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::uint8_t> data(random() % 64);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    // Boost takes the polynomial unreflected, 0x31, and reflects input and remainder itself.
    boost::crc_optimal<8, 0x31, 0, 0, true, true> oracle;
    oracle.process_bytes(data.data(), data.size());
    ASSERT_EQ(Crc8(data.data(), static_cast<std::int32_t>(data.size())), oracle.checksum())
        << "length " << data.size();
  }
}

TEST(Crc8, OverAMessageFollowedByItsCrcIsZero) {
  std::uint8_t data[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                           0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
  // The CRC so far equals this byte, so their XOR picks entry 0, which is 0.
  data[15] = Crc8(data, 15);
  EXPECT_EQ(Crc8(data, 16), 0);
}

}  // namespace
}  // namespace zrecfix
