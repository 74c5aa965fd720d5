#include "streams/start_code.h"

#include <bit>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace orvalt {
namespace {

/// Which start codes a search looks for.
enum class Codes : uint8_t { kAll, kAllButSlices };

/// Whether the prefix at `at`, whose code byte lies within `bytes`, begins a code of `kCodes`.
template <Codes kCodes>
bool IsSought(std::span<const uint8_t> bytes, size_t at) {
  return kCodes == Codes::kAll || !IsSliceCode(bytes[at + kStartCodePrefixBytes]);
}

template <Codes kCodes>
size_t FindPlainly(std::span<const uint8_t> bytes, size_t from) {
  for (size_t at = from; at + kStartCodeBytes <= bytes.size(); ++at) {
    if (bytes[at + 2] > 1) {
      at += 2;  // no prefix can cover that byte
    } else if (BeginsWithStartCode(bytes.subspan(at)) && IsSought<kCodes>(bytes, at)) {
      return at;
    }
  }
  return kNoStartCode;
}

#ifdef __SSE2__
// A prefix can begin only where the next two bytes are 00 01, which is seldom in coded data: the
// vectors find such pairs, and the first byte of each is checked on its own. Two zeros in a row are
// rarer still, so the widest path first looks for those alone.

/// Bit i is set where bytes[i + 1] and bytes[i + 2] are 00 01, for i below 16.
uint32_t PairsOf16(const uint8_t* bytes) {
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
  const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
      _mm_cmpeq_epi8(second, _mm_setzero_si128()), _mm_cmpeq_epi8(third, _mm_set1_epi8(1)))));
}

/// The same for i below 32.
[[gnu::target("avx2")]] uint32_t PairsOf32(const uint8_t* bytes) {
  const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 1));
  const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 2));
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(second, _mm256_setzero_si256()),
                                            _mm256_cmpeq_epi8(third, _mm256_set1_epi8(1)))));
}

uint64_t PairsOf32x2(const uint8_t* bytes) {
  return PairsOf16(bytes) | PairsOf16(bytes + 16) << 16 |
         uint64_t{PairsOf16(bytes + 32) | PairsOf16(bytes + 48) << 16} << 32;
}

[[gnu::target("avx2")]] uint64_t PairsOf64(const uint8_t* bytes) {
  return PairsOf32(bytes) | uint64_t{PairsOf32(bytes + 32)} << 32;
}

/// Whether bytes[i] and bytes[i + 1] are both zero for some i below 128.
[[gnu::target("avx2")]] bool HasZeroPairIn128(const uint8_t* bytes) {
  __m256i least = _mm256_set1_epi8(-1);
  for (size_t lane = 0; lane < 128; lane += 32) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + lane));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + lane + 1));
    least = _mm256_min_epu8(least, _mm256_or_si256(here, next));
  }
  const __m256i zeros = _mm256_cmpeq_epi8(least, _mm256_setzero_si256());
  return _mm256_testz_si256(zeros, zeros) == 0;
}

/// The first of the `pairs` at `from` that follows a zero and begins a code of `kCodes`.
template <Codes kCodes>
size_t FirstPrefix(std::span<const uint8_t> bytes, size_t from, uint64_t pairs) {
  for (; pairs != 0; pairs &= pairs - 1) {
    const size_t at = from + std::countr_zero(pairs);
    if (bytes[at] == 0 && IsSought<kCodes>(bytes, at)) return at;
  }
  return kNoStartCode;
}

/// Searches 64 bytes at a time with `pairsOf64`. The last 64 overlap those before, so that no
/// narrower search is needed for the rest.
template <uint64_t (*pairsOf64)(const uint8_t*), Codes kCodes>
size_t FindIn64s(std::span<const uint8_t> bytes, size_t from) {
  constexpr size_t kBlock = 64;
  // A block reads two bytes beyond it, and a prefix that ends in it has its code byte after it.
  constexpr size_t kReach = kBlock + kStartCodePrefixBytes;
  if (bytes.size() < kReach) return FindPlainly<kCodes>(bytes, from);
  for (; from + kReach <= bytes.size(); from += kBlock) {
    if (const uint64_t pairs = pairsOf64(bytes.data() + from)) {
      const size_t at = FirstPrefix<kCodes>(bytes, from, pairs);
      if (at != kNoStartCode) return at;
    }
  }
  if (from + kStartCodeBytes > bytes.size()) return kNoStartCode;
  const size_t last = bytes.size() - kReach;
  const uint64_t pairs = pairsOf64(bytes.data() + last) >> (from - last) << (from - last);
  return FirstPrefix<kCodes>(bytes, last, pairs);
}

template <Codes kCodes>
size_t FindWithSse2(std::span<const uint8_t> bytes, size_t from) {
  return FindIn64s<PairsOf32x2, kCodes>(bytes, from);
}

template <Codes kCodes>
[[gnu::target("avx2")]] size_t FindWithAvx2(std::span<const uint8_t> bytes, size_t from) {
  constexpr size_t kBlock = 128;
  for (; from + kBlock + kStartCodePrefixBytes <= bytes.size(); from += kBlock) {
    if (!HasZeroPairIn128(bytes.data() + from)) continue;
    for (size_t half = from; half < from + kBlock; half += kBlock / 2) {
      const size_t at = FirstPrefix<kCodes>(bytes, half, PairsOf64(bytes.data() + half));
      if (at != kNoStartCode) return at;
    }
  }
  return FindIn64s<PairsOf64, kCodes>(bytes, from);
}
#endif

template <Codes kCodes>
size_t FindOn(platform::VectorPath path, std::span<const uint8_t> bytes, size_t from) {
  if (from >= bytes.size()) return kNoStartCode;
#ifdef __SSE2__
  if (path >= platform::VectorPath::kAvx2) return FindWithAvx2<kCodes>(bytes, from);
  if (path == platform::VectorPath::kSse2) return FindWithSse2<kCodes>(bytes, from);
#endif
  return FindPlainly<kCodes>(bytes, from);
}

}  // namespace

size_t FindStartCode(std::span<const uint8_t> bytes, size_t from) {
  return FindStartCodeOn(platform::WidestVectorPath(), bytes, from);
}

size_t FindStartCodeButSlices(std::span<const uint8_t> bytes, size_t from) {
  return FindStartCodeOn(platform::WidestVectorPath(), bytes, from, true);
}

size_t FindStartCodeOn(platform::VectorPath path, std::span<const uint8_t> bytes, size_t from,
                       bool passSlices) {
  return passSlices ? FindOn<Codes::kAllButSlices>(path, bytes, from)
                    : FindOn<Codes::kAll>(path, bytes, from);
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
