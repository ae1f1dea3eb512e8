/*
 * Hashes a message that arrives in pieces of any size. Update holds an incomplete 64-byte block in
 * pending_ and hands whole blocks to the compression function chosen at construction. Finish sends
 * its padding through Update too, so the last blocks take the same path as the data. Between calls
 * pending_bytes_ stays below 64 and state_ covers just the blocks already compressed. Finish
 * changes that state, so it comes last.
 */
#include "core/sha256.h"

#include <algorithm>
#include <cstring>

namespace zrecfix {
namespace detail {

// The extern declaration in the header gives this array external linkage; a const array would
// otherwise be local to this source, and the instruction variant could not link to it.
const std::uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace detail

namespace {

constexpr std::uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: at 0 the left shift would be by 32, which is undefined here.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void CompressPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
  for (; blocks > 0; --blocks, data += 64) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
      w[t] = std::uint32_t{data[4 * t]} << 24 | std::uint32_t{data[4 * t + 1]} << 16 |
             std::uint32_t{data[4 * t + 2]} << 8 | std::uint32_t{data[4 * t + 3]};
    }
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4],
                  f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                               detail::kSha256RoundConstants[t] + w[t];
      const std::uint32_t t2 =
          (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // Adding the block's starting state keeps the rounds from being simply run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

}  // namespace

Sha256::Compress Sha256::PortableCompress() { return CompressPortable; }
Sha256::Compress Sha256::InstructionCompress() { return detail::Sha256InstructionCompress(); }

Sha256::Sha256(Compress compress) : compress_(compress) {
  std::memcpy(state_, kInitialState, sizeof state_);
}

Sha256::Sha256() : Sha256(InstructionCompress() ? InstructionCompress() : PortableCompress()) {}

void Sha256::Update(const std::uint8_t* data, std::size_t count) {
  total_bytes_ += count;
  if (pending_bytes_ > 0) {
    const std::size_t take = std::min(count, 64 - pending_bytes_);
    std::memcpy(pending_ + pending_bytes_, data, take);
    pending_bytes_ += take;
    data += take;
    count -= take;
    // Still short of a block: the input is used up and waits in pending_.
    if (pending_bytes_ < 64) return;
    compress_(state_, pending_, 1);
    pending_bytes_ = 0;
  }
  // With fewer than 64 bytes left this passes zero blocks, so a compression function must then
  // leave the state as it is.
  compress_(state_, data, count / 64);
  data += count / 64 * 64;
  count %= 64;
  std::memcpy(pending_, data, count);
  pending_bytes_ = count;
}

Sha256Digest Sha256::Finish() {
  // Taken before the padding, since Update adds that to total_bytes_ as well.
  const std::uint64_t bits = total_bytes_ * 8;
  std::uint8_t tail[72] = {0x80};
  // Counts the 0x80 and the zeros, so that the 8 length bytes end a block: 3 pending bytes give 53
  // (3 + 53 + 8 = 64), while 56 give 64 and spill into a second block (128), filling all 72 bytes
  // of tail.
  const std::size_t pad = (pending_bytes_ < 56 ? 56 : 120) - pending_bytes_;
  for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(tail, pad + 8);
  Sha256Digest digest;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  }
  return digest;
}

}  // namespace zrecfix
