#include "streams/start_code.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvalt {
namespace {

size_t FindPlainly(std::span<const uint8_t> bytes, size_t from) {
  for (size_t at = from; at + kStartCodeBytes <= bytes.size(); ++at) {
    if (bytes[at + 2] > 1) {
      at += 2;  // no prefix can cover that byte
    } else if (BeginsWithStartCode(bytes.subspan(at))) {
      return at;
    }
  }
  return kNoStartCode;
}

#ifdef __SSE2__
/// Zero in each of 16 lanes at whose offset a prefix begins.
__m128i PrefixMismatch(const uint8_t* bytes) {
  const auto load = [&](int offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
  };
  return _mm_or_si128(_mm_or_si128(load(0), load(1)), _mm_xor_si128(load(2), _mm_set1_epi8(1)));
}

uint32_t ZeroLanes(__m128i lanes) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lanes, _mm_setzero_si128())));
}
#endif

}  // namespace

size_t FindStartCode(std::span<const uint8_t> bytes, size_t from) {
  if (from >= bytes.size()) return kNoStartCode;
#ifdef __SSE2__
  constexpr size_t kLanes = sizeof(__m128i);
  for (; from + 2 * kLanes + kStartCodePrefixBytes <= bytes.size(); from += 2 * kLanes) {
    const __m128i low = PrefixMismatch(bytes.data() + from);
    const __m128i high = PrefixMismatch(bytes.data() + from + kLanes);
    if (ZeroLanes(_mm_min_epu8(low, high)) != 0) {
      return from + std::countr_zero(ZeroLanes(low) | ZeroLanes(high) << kLanes);
    }
  }
#endif
  return FindPlainly(bytes, from);
}

size_t FindStartCodeOf(uint8_t code, std::span<const uint8_t> bytes, size_t from) {
  size_t at = FindStartCode(bytes, from);
  while (at != kNoStartCode && bytes[at + kStartCodePrefixBytes] != code) {
    at = FindStartCode(bytes, at + kStartCodePrefixBytes);
  }
  return at;
}

std::optional<uint8_t> LeadingStartCode(std::span<const uint8_t> bytes) {
  size_t zeros = 0;
  for (size_t at = 0; at + 1 < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    if (byte != 0 && (zeros < 2 || byte > 3)) break;
    if (byte == 1) return bytes[at + 1];
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return std::nullopt;
}

}  // namespace orvalt
