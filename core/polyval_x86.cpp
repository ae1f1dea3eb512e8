// POLYVAL with the processor's carry-less multiplication: eight blocks at a time against the
// key's first eight powers, their products summed unreduced and reduced once (the reduction is
// linear), in two Montgomery steps of 64 bits each. Target attributes keep the rest of the
// program free of these instructions.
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
  __m128i powers[PolyvalHash::kPowers];
  for (int i = 0; i < PolyvalHash::kPowers; ++i) powers[i] = Load(key.powers[i]);
  __m128i sum = Load(state);
  const auto block = [&](std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
  };
  for (; blocks >= PolyvalHash::kPowers; blocks -= PolyvalHash::kPowers, data += 16 * 8) {
    Wide wide{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    MultiplyAdd(wide, _mm_xor_si128(sum, block(0)), powers[7]);
#pragma GCC unroll 7
    for (int i = 1; i < PolyvalHash::kPowers; ++i) MultiplyAdd(wide, block(i), powers[7 - i]);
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

}  // namespace

static bool HasCarrylessMultiplication() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

PolyvalHash::Absorb PolyvalInstructionAbsorb() {
  static const bool available = HasCarrylessMultiplication();
  return available ? AbsorbWithInstructions : nullptr;
}

}  // namespace zrecfix::detail

#else

namespace zrecfix::detail {
PolyvalHash::Absorb PolyvalInstructionAbsorb() { return nullptr; }
}  // namespace zrecfix::detail

#endif
