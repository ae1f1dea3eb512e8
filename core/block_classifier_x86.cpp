// The shuffle kernels. A 16-by-16 byte transpose turns 16 records into 16 registers, one per
// byte position, each holding that byte of every record; then the expected check byte of all
// 16 records is the XOR of two nibble lookups per position (the CRC is linear, so a byte's table
// entry is the XOR of the entries of its two nibbles), done by byte shuffles with the position's
// 16-entry tables. The AVX2 kernel does the same for 32 records, 16 in each half of a register.
// Target attributes keep the rest of the program free of instructions an older processor lacks.
#include "core/block_classifier_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "core/record.h"
#include "core/record_rule_tables.h"

namespace zrecfix::detail {
namespace {

struct NibbleTables {
  alignas(16) std::uint8_t low[kPayloadSize][16];
  alignas(16) std::uint8_t high[kPayloadSize][16];
};

// low[p][n] covers byte p = n, high[p][n] byte p = n << 4 less what low[p][0] already holds (the
// forced bits of byte 13 are counted once, in low).
constexpr NibbleTables BuildNibbleTables() {
  NibbleTables tables{};
  for (std::size_t p = 0; p < kPayloadSize; ++p) {
    for (unsigned n = 0; n < 16; ++n) {
      tables.low[p][n] = kPositionTables[p][n];
      tables.high[p][n] =
          static_cast<std::uint8_t>(kPositionTables[p][n << 4] ^ kPositionTables[p][0]);
    }
  }
  return tables;
}

constexpr NibbleTables kNibbleTables = BuildNibbleTables();

constexpr bool NibblesMakeTheByteTables() {
  for (std::size_t p = 0; p < kPayloadSize; ++p) {
    for (unsigned b = 0; b < 256; ++b) {
      if ((kNibbleTables.low[p][b & 15] ^ kNibbleTables.high[p][b >> 4]) != kPositionTables[p][b])
        return false;
    }
  }
  return true;
}
static_assert(NibblesMakeTheByteTables());

constexpr std::size_t kGroup = 16;  // records per 128-bit lane

}  // namespace

bool CpuHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool CpuHasAvx512vl() {
  __builtin_cpu_init();  // counts a feature only when the system saves its registers
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512vl");
}

// Each stage interleaves pairs of registers at twice the width of the stage before; after four,
// register p holds byte p of records 0 to 15 in order. Built twice: marking unmatched records
// too, and not, so that a pass that does not ask for them runs the loop it always ran.
template <bool kMarkUnmatched>
__attribute__((target("ssse3"), always_inline)) inline std::size_t Classify128(
    const std::uint8_t* records, std::size_t count, std::uint8_t* expected, std::uint64_t* damaged,
    std::uint64_t* unmatched) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i damaged_mask = _mm_set1_epi8(static_cast<char>(kDamagedMask));
  std::size_t i = 0;
  for (; i + kGroup <= count; i += kGroup) {
    const std::uint8_t* group = records + i * kRecordSize;
    __m128i a[16], b[16];
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j)
      a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16 * j));
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
      b[n] = _mm_unpacklo_epi8(a[2 * n], a[2 * n + 1]);
      b[8 + n] = _mm_unpackhi_epi8(a[2 * n], a[2 * n + 1]);
    }
#pragma GCC unroll 8
    for (int s = 0; s < 16; s += 8) {
#pragma GCC unroll 4
      for (int n = 0; n < 4; ++n) {
        a[s + n] = _mm_unpacklo_epi16(b[s + 2 * n], b[s + 2 * n + 1]);
        a[s + 4 + n] = _mm_unpackhi_epi16(b[s + 2 * n], b[s + 2 * n + 1]);
      }
    }
#pragma GCC unroll 4
    for (int s = 0; s < 16; s += 4) {
#pragma GCC unroll 2
      for (int n = 0; n < 2; ++n) {
        b[s + n] = _mm_unpacklo_epi32(a[s + 2 * n], a[s + 2 * n + 1]);
        b[s + 2 + n] = _mm_unpackhi_epi32(a[s + 2 * n], a[s + 2 * n + 1]);
      }
    }
#pragma GCC unroll 8
    for (int s = 0; s < 16; s += 2) {
      a[s] = _mm_unpacklo_epi64(b[s], b[s + 1]);
      a[s + 1] = _mm_unpackhi_epi64(b[s], b[s + 1]);
    }
    __m128i e = _mm_setzero_si128();
#pragma GCC unroll 15
    for (std::size_t p = 0; p < kPayloadSize; ++p) {
      const __m128i low = _mm_and_si128(a[p], nibble);
      const __m128i high = _mm_and_si128(_mm_srli_epi16(a[p], 4), nibble);
      const __m128i low_table =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbleTables.low[p]));
      const __m128i high_table =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbleTables.high[p]));
      e = _mm_xor_si128(
          e, _mm_xor_si128(_mm_shuffle_epi8(low_table, low), _mm_shuffle_epi8(high_table, high)));
    }
    const __m128i stored = a[kCheckByteIndex];
    const __m128i good = _mm_cmpeq_epi8(e, stored);
    const __m128i bad =
        _mm_andnot_si128(good, _mm_cmpeq_epi8(_mm_and_si128(e, damaged_mask), stored));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(expected + i), e);
    const auto flags = static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bad)));
    damaged[i / 64] |= flags << (i % 64);
    if constexpr (kMarkUnmatched) {
      const auto sorted = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(good, bad)));
      unmatched[i / 64] |= static_cast<std::uint64_t>(~sorted & 0xFFFFu) << (i % 64);
    }
  }
  return i;
}

__attribute__((target("ssse3"))) std::size_t ClassifySsse3(const std::uint8_t* records,
                                                           std::size_t count,
                                                           std::uint8_t* expected,
                                                           std::uint64_t* damaged,
                                                           std::uint64_t* unmatched) {
  if (unmatched) return Classify128<true>(records, count, expected, damaged, unmatched);
  return Classify128<false>(records, count, expected, damaged, nullptr);
}

// Byte p of each record, looked up in position p's nibble tables.
__attribute__((target("avx2"), always_inline)) inline __m256i Lookup256(__m256i bytes,
                                                                        std::size_t p,
                                                                        __m256i nibble) {
  const __m256i low = _mm256_and_si256(bytes, nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
  const __m256i low_table = _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbleTables.low[p])));
  const __m256i high_table = _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbleTables.high[p])));
  return _mm256_xor_si256(_mm256_shuffle_epi8(low_table, low),
                          _mm256_shuffle_epi8(high_table, high));
}

// Register j holds record j in its low half and record j + 16 in its high half; the in-lane
// transpose then leaves byte p of records 0 to 15 and 16 to 31 in register p, in record order.
// Inlined into each entry point below, so that each gets the registers its target has; built
// with and without the marking of unmatched records, as Classify128.
template <bool kMarkUnmatched>
__attribute__((target("avx2"), always_inline)) inline std::size_t Classify256(
    const std::uint8_t* records, std::size_t count, std::uint8_t* expected, std::uint64_t* damaged,
    std::uint64_t* unmatched) {
  constexpr std::size_t kWidth = 2 * kGroup;
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i damaged_mask = _mm256_set1_epi8(static_cast<char>(kDamagedMask));
  std::size_t i = 0;
  for (; i + kWidth <= count; i += kWidth) {
    const std::uint8_t* group = records + i * kRecordSize;
    __m256i a[16], b[16];
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16 * j));
      const __m128i second =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16 * (j + 16)));
      a[j] = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    }
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
      b[n] = _mm256_unpacklo_epi8(a[2 * n], a[2 * n + 1]);
      b[8 + n] = _mm256_unpackhi_epi8(a[2 * n], a[2 * n + 1]);
    }
#pragma GCC unroll 8
    for (int s = 0; s < 16; s += 8) {
#pragma GCC unroll 4
      for (int n = 0; n < 4; ++n) {
        a[s + n] = _mm256_unpacklo_epi16(b[s + 2 * n], b[s + 2 * n + 1]);
        a[s + 4 + n] = _mm256_unpackhi_epi16(b[s + 2 * n], b[s + 2 * n + 1]);
      }
    }
#pragma GCC unroll 4
    for (int s = 0; s < 16; s += 4) {
#pragma GCC unroll 2
      for (int n = 0; n < 2; ++n) {
        b[s + n] = _mm256_unpacklo_epi32(a[s + 2 * n], a[s + 2 * n + 1]);
        b[s + 2 + n] = _mm256_unpackhi_epi32(a[s + 2 * n], a[s + 2 * n + 1]);
      }
    }
    // The last stage is taken a pair at a time and looked up at once, which keeps fewer
    // registers alive.
    __m256i e = _mm256_setzero_si256();
    __m256i stored = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (std::size_t s = 0; s < 16; s += 2) {
      const __m256i even = _mm256_unpacklo_epi64(b[s], b[s + 1]);
      const __m256i odd = _mm256_unpackhi_epi64(b[s], b[s + 1]);
      e = _mm256_xor_si256(e, Lookup256(even, s, nibble));
      if (s + 1 < kPayloadSize) {
        e = _mm256_xor_si256(e, Lookup256(odd, s + 1, nibble));
      } else {
        stored = odd;
      }
    }
    const __m256i good = _mm256_cmpeq_epi8(e, stored);
    const __m256i bad =
        _mm256_andnot_si256(good, _mm256_cmpeq_epi8(_mm256_and_si256(e, damaged_mask), stored));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(expected + i), e);
    const auto flags = static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(bad)));
    damaged[i / 64] |= flags << (i % 64);
    if constexpr (kMarkUnmatched) {
      const auto sorted = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(good, bad)));
      unmatched[i / 64] |= static_cast<std::uint64_t>(~sorted) << (i % 64);
    }
  }
  return i;
}

std::size_t ClassifyAvx2(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                         std::uint64_t* damaged, std::uint64_t* unmatched)
    __attribute__((target("avx2")));
std::size_t ClassifyAvx2(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                         std::uint64_t* damaged, std::uint64_t* unmatched) {
  if (unmatched) return Classify256<true>(records, count, expected, damaged, unmatched);
  return Classify256<false>(records, count, expected, damaged, nullptr);
}

// The same instructions; AVX-512VL only lends the compiler 32 vector registers instead of 16, so
// the transpose keeps its 16 rows and their partners in registers rather than on the stack.
std::size_t ClassifyAvx512vl(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                             std::uint64_t* damaged, std::uint64_t* unmatched)
    __attribute__((target("avx2,avx512f,avx512vl")));
std::size_t ClassifyAvx512vl(const std::uint8_t* records, std::size_t count, std::uint8_t* expected,
                             std::uint64_t* damaged, std::uint64_t* unmatched) {
  if (unmatched) return Classify256<true>(records, count, expected, damaged, unmatched);
  return Classify256<false>(records, count, expected, damaged, nullptr);
}

}  // namespace zrecfix::detail

#else

namespace zrecfix::detail {

bool CpuHasSsse3() { return false; }
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512vl() { return false; }
std::size_t ClassifySsse3(const std::uint8_t*, std::size_t, std::uint8_t*, std::uint64_t*,
                          std::uint64_t*) {
  return 0;
}
std::size_t ClassifyAvx2(const std::uint8_t*, std::size_t, std::uint8_t*, std::uint64_t*,
                         std::uint64_t*) {
  return 0;
}
std::size_t ClassifyAvx512vl(const std::uint8_t*, std::size_t, std::uint8_t*, std::uint64_t*,
                             std::uint64_t*) {
  return 0;
}

}  // namespace zrecfix::detail

#endif
