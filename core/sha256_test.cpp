// SHA-256 against the published values of FIPS 180-2 (its appendix examples and the million
// 'a's), on every compression this processor offers, whole and in pieces of every size.
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/chunked_sha256.h"

namespace zrecfix {
namespace {

// Runs the same messages through each compression the processor offers and compares digests as
// lower-case hex text, so that a mismatch prints readably. One helper lists the compressions,
// another cuts a message into pieces, feeds them in order to a fresh hasher and renders its
// digest. Only the explicit compressions are held to published constants; the default constructor
// and the chunked hasher are compared with what the plain hasher gives for the same bytes.
std::string Hex(const Sha256Digest& digest) {
  std::string hex;
  char pair[3];
  for (std::uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

std::vector<Sha256::Compress> Compressions() {
  std::vector<Sha256::Compress> all = {Sha256::PortableCompress()};
  // Null means the processor or build has no such instructions; the tests then run on the portable
  // compression alone.
  if (Sha256::InstructionCompress()) all.push_back(Sha256::InstructionCompress());
  return all;
}

// `piece` must not be zero, or the loop would never advance. The last piece is what remains: 56
// bytes in pieces of 55 go as 55 and 1. An empty message makes no Update call at all.
std::string DigestInPieces(Sha256::Compress compress, const std::string& message,
                           std::size_t piece) {
  Sha256 sha(compress);
  for (std::size_t at = 0; at < message.size(); at += piece) {
    const std::size_t count = std::min(piece, message.size() - at);
    sha.Update(reinterpret_cast<const std::uint8_t*>(message.data() + at), count);
  }
  return Hex(sha.Finish());
}

TEST(Sha256, GivesThePublishedDigests) {
  const struct {
    std::string message;
    const char* digest;
  } vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  std::printf("SHA instructions %s\n", Sha256::InstructionCompress() ? "used" : "not available");
  for (Sha256::Compress compress : Compressions()) {
    for (const auto& vector : vectors) {
      SCOPED_TRACE(vector.message.substr(0, 60));
      // One more than the size hands the whole message over in a single Update.
      EXPECT_EQ(DigestInPieces(compress, vector.message, vector.message.size() + 1), vector.digest);
      // Pieces that end inside a block, on its end and across several blocks.
      for (std::size_t piece : {1, 55, 63, 64, 65, 1000}) {
        // Leaves out only single bytes for the million 'a's, which would take a million Update
        // calls per compression.
        if (vector.message.size() > 100000 && piece < 55) continue;
        EXPECT_EQ(DigestInPieces(compress, vector.message, piece), vector.digest) << piece;
      }
    }
  }
}

TEST(Sha256, TheDefaultGivesTheSameAsEachCompression) {
  std::string message;
  // 251 is prime, so the bytes run through 0 to 250 in a scattered order (0, 131, 11, ...) and
  // repeat only every 251, out of step with the 64-byte blocks.
  for (int i = 0; i < 5000; ++i) message += static_cast<char>(i * 131 % 251);
  Sha256 sha;
  sha.Update(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  const std::string digest = Hex(sha.Finish());
  for (Sha256::Compress compress : Compressions()) {
    EXPECT_EQ(DigestInPieces(compress, message, 777), digest);
  }
}

// On helper threads or without them (a message shorter than a piece), in pieces that end
// anywhere: the digest Sha256 gives for each MiB of the same bytes.
TEST(ChunkedSha256, GivesTheDigestOfEachPieceOfTheSameBytes) {
  std::string long_message;
  // Nine full chunks and a short tenth of 12345 bytes.
  for (std::size_t i = 0; i < 9 * ChunkedSha256::kChunkBytes + 12345; ++i) {
    long_message += static_cast<char>(i * 131 % 251);
  }
  for (const std::string& message :
       {std::string("abc"), std::string(ChunkedSha256::kChunkBytes, 'a'), long_message}) {
    std::vector<std::string> expected;
    // A message of exactly one chunk expects one digest, with no empty one after it.
    for (std::size_t at = 0; at < message.size(); at += ChunkedSha256::kChunkBytes) {
      const std::size_t count = std::min(ChunkedSha256::kChunkBytes, message.size() - at);
      Sha256 plain;
      plain.Update(reinterpret_cast<const std::uint8_t*>(message.data() + at), count);
      expected.push_back(Hex(plain.Finish()));
    }
    // 4096 divides a MiB, so those pieces end on chunk ends; 777777 does not, so its second piece
    // already straddles the first one.
    for (std::size_t piece : {std::size_t{4096}, std::size_t{777777}, message.size()}) {
      ChunkedSha256 chunked;
      for (std::size_t at = 0; at < message.size(); at += piece) {
        chunked.Update(reinterpret_cast<const std::uint8_t*>(message.data() + at),
                       std::min(piece, message.size() - at));
      }
      std::vector<std::string> got;
      for (const Sha256Digest& digest : chunked.Finish()) got.push_back(Hex(digest));
      EXPECT_EQ(got, expected) << message.size() << " in " << piece;
    }
  }
  // No bytes give no digests, whereas Sha256 has a digest for the empty message.
  EXPECT_TRUE(ChunkedSha256().Finish().empty());
}

}  // namespace
}  // namespace zrecfix
