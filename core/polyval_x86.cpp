// POLYVAL with the processor's carry-less multiplication: eight blocks at a time against the
// key's first eight powers (sixteen against sixteen, two to a register, where the processor
// multiplies 256-bit registers; thirty-two against thirty-two, four to a register, on 512-bit
// ones), their products summed unreduced and reduced once (the reduction is linear), in two
// Montgomery steps of 64 bits each. The reduction of one group feeds the next, so the more
// blocks a group holds, the less of the time is spent waiting for it. Target attributes keep the
// rest of the program free of these instructions.
#include "core/polyval.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace zrecfix::detail {
namespace {

// A product of two field elements before reduction: lo + mid * x^64 + hi * x^128.
struct Wide {
  __m128i lo, mid, hi;
};

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const FieldElement& element) {
  return _mm_set_epi64x(static_cast<long long>(element.hi), static_cast<long long>(element.lo));
}

__attribute__((target("pclmul,sse2"))) inline void MultiplyAdd(Wide& sum, __m128i a, __m128i b) {
  sum.lo = _mm_xor_si128(sum.lo, _mm_clmulepi64_si128(a, b, 0x00));
  sum.hi = _mm_xor_si128(sum.hi, _mm_clmulepi64_si128(a, b, 0x11));
  sum.mid = _mm_xor_si128(sum.mid, _mm_clmulepi64_si128(a, b, 0x10));
  sum.mid = _mm_xor_si128(sum.mid, _mm_clmulepi64_si128(a, b, 0x01));
}

// wide * x^-128 modulo the field's polynomial. Each step adds the low 64 bits times the
// polynomial, which clears them, and drops them: x^-64 each.
__attribute__((target("pclmul,sse2"))) inline __m128i Reduce(const Wide& wide) {
  const __m128i polynomial = _mm_set_epi64x(static_cast<long long>(0xc200000000000000ULL), 1);
  __m128i low = _mm_xor_si128(wide.lo, _mm_slli_si128(wide.mid, 8));
  const __m128i high = _mm_xor_si128(wide.hi, _mm_srli_si128(wide.mid, 8));
  for (int step = 0; step < 2; ++step) {
    const __m128i folded = _mm_clmulepi64_si128(low, polynomial, 0x10);
    low = _mm_xor_si128(_mm_shuffle_epi32(low, 0x4e), folded);
  }
  return _mm_xor_si128(high, low);
}

__attribute__((target("pclmul,sse2"))) void AbsorbWithInstructions(const PolyvalHash::Key& key,
                                                                   FieldElement& state,
                                                                   const std::uint8_t* data,
                                                                   std::size_t blocks) {
  constexpr int kEight = 8;
  __m128i powers[kEight];
  for (int i = 0; i < kEight; ++i) powers[i] = Load(key.powers[i]);
  __m128i sum = Load(state);
  const auto block = [&](std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
  };
  for (; blocks >= kEight; blocks -= kEight, data += 16 * kEight) {
    Wide wide{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    MultiplyAdd(wide, _mm_xor_si128(sum, block(0)), powers[7]);
#pragma GCC unroll 7
    for (int i = 1; i < kEight; ++i)
      MultiplyAdd(wide, block(static_cast<std::size_t>(i)), powers[7 - i]);
    sum = Reduce(wide);
  }
  for (; blocks > 0; --blocks, data += 16) {
    Wide wide{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    MultiplyAdd(wide, _mm_xor_si128(sum, block(0)), powers[0]);
    sum = Reduce(wide);
  }
  alignas(16) std::uint64_t words[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(words), sum);
  state.lo = words[0];
  state.hi = words[1];
}

// Two lanes of a 256-bit register summed into one.
__attribute__((target("vpclmulqdq,avx2,pclmul"))) inline __m128i Lanes(__m256i both) {
  return _mm_xor_si128(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
}

__attribute__((target("vpclmulqdq,avx2,pclmul"))) void AbsorbWide(const PolyvalHash::Key& key,
                                                                  FieldElement& state,
                                                                  const std::uint8_t* data,
                                                                  std::size_t blocks) {
  constexpr int kBlocks = 16;
  constexpr int kPairs = kBlocks / 2;
  // Pair j multiplies blocks 2j and 2j + 1 of sixteen by the 16 - 2j-th and 15 - 2j-th powers.
  __m256i powers[kPairs];
  for (int j = 0; j < kPairs; ++j) {
    powers[j] = _mm256_set_m128i(Load(key.powers[kBlocks - 2 - 2 * j]),
                                 Load(key.powers[kBlocks - 1 - 2 * j]));
  }
  __m128i sum = Load(state);
  for (; blocks >= kBlocks; blocks -= kBlocks, data += 16 * kBlocks) {
    __m256i lo = _mm256_setzero_si256(), mid = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int j = 0; j < kPairs; ++j) {
      __m256i pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32 * j));
      if (j == 0) pair = _mm256_xor_si256(pair, _mm256_set_m128i(_mm_setzero_si128(), sum));
      lo = _mm256_xor_si256(lo, _mm256_clmulepi64_epi128(pair, powers[j], 0x00));
      hi = _mm256_xor_si256(hi, _mm256_clmulepi64_epi128(pair, powers[j], 0x11));
      mid = _mm256_xor_si256(mid, _mm256_clmulepi64_epi128(pair, powers[j], 0x10));
      mid = _mm256_xor_si256(mid, _mm256_clmulepi64_epi128(pair, powers[j], 0x01));
    }
    sum = Reduce(Wide{Lanes(lo), Lanes(mid), Lanes(hi)});
  }
  alignas(16) std::uint64_t words[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(words), sum);
  state.lo = words[0];
  state.hi = words[1];
  // The last fewer than sixteen blocks eight or one at a time.
  if (blocks > 0) AbsorbWithInstructions(key, state, data, blocks);
}

// The 512-bit register's lanes are taken apart by the zero-masked forms under a mask that keeps
// every lane, and filled from memory: the unmasked forms and the casts start from an undefined
// register, which GCC 12 warns of as uninitialized.

// The four lanes of a 512-bit register summed into one.
__attribute__((target("vpclmulqdq,avx512f,avx2,pclmul"))) inline __m128i Lanes(__m512i four) {
  return _mm_xor_si128(_mm_xor_si128(_mm512_maskz_extracti32x4_epi32(0xf, four, 0),
                                     _mm512_maskz_extracti32x4_epi32(0xf, four, 1)),
                       _mm_xor_si128(_mm512_maskz_extracti32x4_epi32(0xf, four, 2),
                                     _mm512_maskz_extracti32x4_epi32(0xf, four, 3)));
}

// Each lane's two 64-bit halves swapped.
__attribute__((target("vpclmulqdq,avx512f,avx2,pclmul"))) inline __m512i SwapHalves(__m512i four) {
  return _mm512_maskz_shuffle_epi32(0xffff, four, static_cast<_MM_PERM_ENUM>(0x4e));
}

__attribute__((target("vpclmulqdq,avx512f,avx2,pclmul"))) void AbsorbWidest(
    const PolyvalHash::Key& key, FieldElement& state, const std::uint8_t* data,
    std::size_t blocks) {
  constexpr int kBlocks = PolyvalHash::kPowers;
  constexpr int kQuads = kBlocks / 4;
  // Quad j multiplies blocks 4j to 4j + 3 of thirty-two by the 32 - 4j-th to 29 - 4j-th powers.
  // The middle part of each product is taken as Karatsuba's (a.lo + a.hi)(b.lo + b.hi) less the
  // low and high parts: one multiplication instead of two.
  __m512i powers[kQuads], power_sums[kQuads];
  for (int j = 0; j < kQuads; ++j) {
    alignas(64) FieldElement quad[4];
    for (int lane = 0; lane < 4; ++lane) quad[lane] = key.powers[kBlocks - 1 - 4 * j - lane];
    powers[j] = _mm512_load_si512(quad);
    power_sums[j] = _mm512_xor_si512(powers[j], SwapHalves(powers[j]));
  }
  __m128i sum = Load(state);
  for (; blocks >= kBlocks; blocks -= kBlocks, data += 16 * kBlocks) {
    __m512i lo = _mm512_setzero_si512(), mid = _mm512_setzero_si512(), hi = _mm512_setzero_si512();
#pragma GCC unroll 8
    for (int j = 0; j < kQuads; ++j) {
      __m512i quad = _mm512_loadu_si512(data + 64 * j);
      if (j == 0) quad = _mm512_xor_si512(quad, _mm512_maskz_broadcast_i32x4(0x000f, sum));
      lo = _mm512_xor_si512(lo, _mm512_clmulepi64_epi128(quad, powers[j], 0x00));
      hi = _mm512_xor_si512(hi, _mm512_clmulepi64_epi128(quad, powers[j], 0x11));
      const __m512i halves = _mm512_xor_si512(quad, SwapHalves(quad));
      mid = _mm512_xor_si512(mid, _mm512_clmulepi64_epi128(halves, power_sums[j], 0x00));
    }
    const __m128i low = Lanes(lo), high = Lanes(hi);
    sum = Reduce(Wide{low, _mm_xor_si128(Lanes(mid), _mm_xor_si128(low, high)), high});
  }
  alignas(16) std::uint64_t words[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(words), sum);
  state.lo = words[0];
  state.hi = words[1];
  // The last fewer than thirty-two blocks sixteen, eight or one at a time.
  if (blocks > 0) AbsorbWide(key, state, data, blocks);
}

}  // namespace

// 256-bit carry-less multiplication needs the processor's VPCLMULQDQ and AVX2 with the
// system's saving of the 256-bit registers, which __builtin_cpu_supports("avx2") includes.
static bool HasWideCarrylessMultiplication() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__builtin_cpu_supports("avx2")) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & (1u << 10)) != 0;  // leaf 7, ECX bit 10: VPCLMULQDQ
}

// 512-bit carry-less multiplication needs VPCLMULQDQ and AVX-512F with the system's saving of the
// 512-bit registers, which __builtin_cpu_supports("avx512f") includes.
static bool HasWidestCarrylessMultiplication() {
  return HasWideCarrylessMultiplication() && __builtin_cpu_supports("avx512f");
}

static bool HasCarrylessMultiplication() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

PolyvalHash::Absorb PolyvalInstructionAbsorb() {
  static const bool available = HasCarrylessMultiplication();
  return available ? AbsorbWithInstructions : nullptr;
}

PolyvalHash::Absorb PolyvalWideInstructionAbsorb() {
  static const bool available = HasCarrylessMultiplication() && HasWideCarrylessMultiplication();
  return available ? AbsorbWide : nullptr;
}

PolyvalHash::Absorb PolyvalWidestInstructionAbsorb() {
  static const bool available = HasCarrylessMultiplication() && HasWidestCarrylessMultiplication();
  return available ? AbsorbWidest : nullptr;
}

}  // namespace zrecfix::detail

#else

namespace zrecfix::detail {
PolyvalHash::Absorb PolyvalInstructionAbsorb() { return nullptr; }
PolyvalHash::Absorb PolyvalWideInstructionAbsorb() { return nullptr; }
PolyvalHash::Absorb PolyvalWidestInstructionAbsorb() { return nullptr; }
}  // namespace zrecfix::detail

#endif
