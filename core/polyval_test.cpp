// POLYVAL against the published values of RFC 8452 (its worked example of appendix A and the
// POLYVAL results of appendix C.1, whose layout of message and length block this hash uses), on
// every way this processor offers, and the fast way against the portable one on long messages
// handed over in pieces of many sizes.
#include "core/polyval.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace zrecfix {
namespace {

// Takes two digits a step; an odd last digit is dropped, and std::stoul throws where a pair does
// not start with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The copy has no bound of its own, so hex must hold at most 32 digits; fewer leave the last bytes
// zero.
Polyval128 KeyFromHex(const std::string& hex) {
  Polyval128 key{};
  const std::vector<std::uint8_t> bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

std::string Hex(const Polyval128& value) {
  std::string hex;
  char pair[3];
  for (std::uint8_t byte : value) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// Lists every way separately, because InstructionAbsorb would give only the widest. The portable
// way is always there, so a size of 1 means that the processor offers no other.
std::vector<PolyvalHash::Absorb> Absorbs() {
  std::vector<PolyvalHash::Absorb> all = {PolyvalHash::PortableAbsorb()};
  if (detail::PolyvalInstructionAbsorb()) all.push_back(detail::PolyvalInstructionAbsorb());
  if (detail::PolyvalWideInstructionAbsorb()) all.push_back(detail::PolyvalWideInstructionAbsorb());
  if (detail::PolyvalWidestInstructionAbsorb()) {
    all.push_back(detail::PolyvalWidestInstructionAbsorb());
  }
  return all;
}

// Calls the absorb function directly, without Update and Finish, so no length block is added. All
// kPowers powers are filled, as KeyOf does, because the widest way loads every one of them. Digits
// past the last whole block are ignored.
std::string RawPolyval(PolyvalHash::Absorb absorb, const std::string& key_hex,
                       const std::string& blocks_hex) {
  const Polyval128 key_bytes = KeyFromHex(key_hex);
  PolyvalHash::Key key;
  key.powers[0] = PolyvalHash::Element(key_bytes.data());
  for (int i = 1; i < PolyvalHash::kPowers; ++i)
    key.powers[i] = PolyvalHash::Dot(key.powers[i - 1], key.powers[0]);
  const std::vector<std::uint8_t> blocks = FromHex(blocks_hex);
  FieldElement state;
  absorb(key, state, blocks.data(), blocks.size() / 16);
  return Hex(PolyvalHash::Bytes(state));
}

// One and two blocks are too few for a group, so the instruction ways all hand them down to the
// loop that takes one block at a time with powers[0]. The grouped loops are covered by the
// comparison with long messages below.
TEST(Polyval, GivesTheWorkedExampleOfTheRfc) {
  const std::string h = "25629347589242761d31f826ba4b757b";
  for (PolyvalHash::Absorb absorb : Absorbs()) {
    EXPECT_EQ(RawPolyval(absorb, h, "4f4f95668c83dfb6401762bb2d01a262"),
              "cedac64537ff50989c16011551086d77");
    EXPECT_EQ(RawPolyval(absorb, h,
                         "4f4f95668c83dfb6401762bb2d01a262"
                         "d1a24ddd2721d006bbe45f20d3c9f362"),
              "f7a3b47b846119fae5b7866cf5e5b77e");
  }
}

TEST(Polyval, GivesTheRfcsResultsForAMessageWithItsLengthBlock) {
  // Appendix C.1's record authentication key, no additional data.
  const Polyval128 key = KeyFromHex("d9b360279694941ac5dbc6987ada7377");
  for (PolyvalHash::Absorb absorb : Absorbs()) {
    PolyvalHash empty(key, absorb);
    // With no bytes the only block is a length of zero; zero state plus zero block times any key
    // stays zero.
    EXPECT_EQ(Hex(empty.Finish()), "00000000000000000000000000000000");
    PolyvalHash eight(key, absorb);
    const std::vector<std::uint8_t> message = FromHex("0100000000000000");
    // Eight bytes leave half a block pending, so Finish must pad it and then absorb a length of 64
    // bits.
    eight.Update(message.data(), message.size());
    EXPECT_EQ(Hex(eight.Finish()), "eb93b7740962c5e49d2a90a7dc5cec74");
  }
}

TEST(Polyval, TheProcessorsWayAgreesWithThePortableOneInPiecesOfEverySize) {
  if (Absorbs().size() < 2) GTEST_SKIP() << "no carry-less multiplication here";
  // The fixed seed gives the same message on each run, while the key below is drawn anew.
  std::mt19937 random(33);
  std::vector<std::uint8_t> message(3000);
  for (std::uint8_t& byte : message) byte = static_cast<std::uint8_t>(random());
  const Polyval128 key = PolyvalHash::RandomKey();
  // The lengths lie on and beside the group sizes of 128, 256 and 512 bytes. In one piece, 511
  // bytes are 31 blocks and 15 bytes: the widest way passes them on as one group of sixteen, one
  // of eight and seven single blocks, and Finish pads the rest.
  for (std::size_t length : {0,   1,   15,  16,  17,  127, 128, 129, 143,  144, 255,
                             256, 257, 272, 511, 512, 513, 767, 768, 1000, 3000}) {
    PolyvalHash whole(key, PolyvalHash::PortableAbsorb());
    whole.Update(message.data(), length);
    const Polyval128 expected = whole.Finish();
    for (PolyvalHash::Absorb absorb : Absorbs()) {
      // Pieces of 1 and 7 bytes go through the pending block only, 100 mixes it with whole blocks,
      // and 4096 hands over every length in one call.
      for (std::size_t piece : {1, 7, 16, 100, 128, 256, 512, 4096}) {
        PolyvalHash fast(key, absorb);
        for (std::size_t at = 0; at < length; at += piece)
          fast.Update(message.data() + at, std::min(piece, length - at));
        EXPECT_EQ(Hex(fast.Finish()), Hex(expected)) << length << " bytes in pieces of " << piece;
      }
    }
  }
}

TEST(Polyval, AChangedByteOrALongerMessageChangesTheHash) {
  std::vector<std::uint8_t> message(4096, 0x5a);
  const Polyval128 key = PolyvalHash::RandomKey();
  // Makes a new object for each message, since Finish spends it.
  const auto hash = [&](const std::vector<std::uint8_t>& bytes) {
    PolyvalHash polyval(key);
    polyval.Update(bytes.data(), bytes.size());
    return polyval.Finish();
  };
  const Polyval128 original = hash(message);
  // The first and last byte of the first block, one inside the message and the very last byte.
  for (std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{2049}, std::size_t{4095}}) {
    std::vector<std::uint8_t> changed = message;
    changed[at] ^= 0x01;
    EXPECT_NE(hash(changed), original) << "byte " << at;
  }
  // Zero bytes added at the end change only the length block, which the hash still covers.
  std::vector<std::uint8_t> longer = message;
  longer.resize(4112, 0);
  std::vector<std::uint8_t> zeros(4096, 0), more_zeros(4112, 0);
  // The state stays zero through all the zero blocks, so only the lengths, 32768 and 32896 bits,
  // can tell these two apart.
  EXPECT_NE(hash(zeros), hash(more_zeros));
  EXPECT_NE(hash(longer), original);
}

TEST(Polyval, TheRandomKeyIsNeverZeroAndDiffersFromDrawToDraw) {
  const Polyval128 zero{};
  const Polyval128 first = PolyvalHash::RandomKey(), second = PolyvalHash::RandomKey();
  EXPECT_NE(first, zero);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace zrecfix
