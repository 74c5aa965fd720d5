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
// A code begins at i where bytes i to i + 2 are 00 00 01 and, when slices are passed over, byte
// i + 3 is not one of theirs. Each path tests that for 64 positions at once with whole vectors, so
// that the few positions that match in coded data cost no branch of their own.

/// Taking kFirstSlice from a code byte ranks the slices 0 to kLastSliceRank and all others above.
constexpr auto kLastSliceRank = static_cast<char>(start_code::kLastSlice - start_code::kFirstSlice);

/// A block tests 64 positions, and reads the code bytes of its last ones beyond it.
constexpr size_t kBlockBytes = 64;
constexpr size_t kBlockReach = kBlockBytes + kStartCodePrefixBytes;

__m128i Load16(const uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

/// Bit i is set where a code of `kCodes` begins at bytes[i], for i below 16.
template <Codes kCodes>
uint64_t HitsOf16(const uint8_t* bytes) {
  __m128i misses = _mm_or_si128(_mm_or_si128(Load16(bytes), Load16(bytes + 1)),
                                _mm_xor_si128(Load16(bytes + 2), _mm_set1_epi8(1)));
  if constexpr (kCodes == Codes::kAllButSlices) {
    const __m128i rank =
        _mm_sub_epi8(Load16(bytes + 3), _mm_set1_epi8(static_cast<char>(start_code::kFirstSlice)));
    misses = _mm_or_si128(misses,
                          _mm_cmpeq_epi8(_mm_min_epu8(rank, _mm_set1_epi8(kLastSliceRank)), rank));
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(misses, _mm_setzero_si128())));
}

template <Codes kCodes>
uint64_t HitsOf64WithSse2(const uint8_t* bytes) {
  return HitsOf16<kCodes>(bytes) | HitsOf16<kCodes>(bytes + 16) << 16 |
         HitsOf16<kCodes>(bytes + 32) << 32 | HitsOf16<kCodes>(bytes + 48) << 48;
}

[[gnu::target("avx2")]] __m256i Load32(const uint8_t* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

/// The same for i below 32.
template <Codes kCodes>
[[gnu::target("avx2")]] uint64_t HitsOf32(const uint8_t* bytes) {
  __m256i misses = _mm256_or_si256(_mm256_or_si256(Load32(bytes), Load32(bytes + 1)),
                                   _mm256_xor_si256(Load32(bytes + 2), _mm256_set1_epi8(1)));
  if constexpr (kCodes == Codes::kAllButSlices) {
    const __m256i rank = _mm256_sub_epi8(
        Load32(bytes + 3), _mm256_set1_epi8(static_cast<char>(start_code::kFirstSlice)));
    misses = _mm256_or_si256(
        misses, _mm256_cmpeq_epi8(_mm256_min_epu8(rank, _mm256_set1_epi8(kLastSliceRank)), rank));
  }
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(misses, _mm256_setzero_si256())));
}

template <Codes kCodes>
[[gnu::target("avx2")]] uint64_t HitsOf64WithAvx2(const uint8_t* bytes) {
  return HitsOf32<kCodes>(bytes) | HitsOf32<kCodes>(bytes + 32) << 32;
}

/// The same for i below 64, in one vector.
template <Codes kCodes>
[[gnu::target("avx512f,avx512bw")]] uint64_t HitsOf64WithAvx512(const uint8_t* bytes) {
  // A byte of `misses` is 0 where bytes i to i + 2 are 00 00 01: the OR of the first two and of the
  // third with its 1 cleared, in one instruction (0xFE is the truth table of a | b | c).
  constexpr int kOrOfThree = 0xFE;
  const __m512i misses = _mm512_ternarylogic_epi32(
      _mm512_loadu_si512(bytes), _mm512_loadu_si512(bytes + 1),
      _mm512_xor_si512(_mm512_loadu_si512(bytes + 2), _mm512_set1_epi8(1)), kOrOfThree);
  __mmask64 hits = _mm512_testn_epi8_mask(misses, misses);
  if constexpr (kCodes == Codes::kAllButSlices) {
    const __m512i rank =
        _mm512_sub_epi8(_mm512_loadu_si512(bytes + 3),
                        _mm512_set1_epi8(static_cast<char>(start_code::kFirstSlice)));
    hits = _mm512_mask_cmpgt_epu8_mask(hits, rank, _mm512_set1_epi8(kLastSliceRank));
  }
  return hits;
}

/// Searches block by block with `hitsOf64`, inlined into the caller that has its instructions. The
/// last block overlaps those before, so that no narrower search is needed for the rest.
template <uint64_t (*hitsOf64)(const uint8_t*), Codes kCodes>
[[gnu::always_inline]] inline size_t FindInBlocks(std::span<const uint8_t> bytes, size_t from) {
  if (bytes.size() < kBlockReach) return FindPlainly<kCodes>(bytes, from);
  for (; from + kBlockReach <= bytes.size(); from += kBlockBytes) {
    if (const uint64_t hits = hitsOf64(bytes.data() + from)) return from + std::countr_zero(hits);
  }
  if (from + kStartCodeBytes > bytes.size()) return kNoStartCode;
  const size_t last = bytes.size() - kBlockReach;
  const uint64_t hits = hitsOf64(bytes.data() + last) >> (from - last);
  return hits ? from + std::countr_zero(hits) : kNoStartCode;
}

template <Codes kCodes>
size_t FindWithSse2(std::span<const uint8_t> bytes, size_t from) {
  return FindInBlocks<HitsOf64WithSse2<kCodes>, kCodes>(bytes, from);
}

template <Codes kCodes>
[[gnu::target("avx2")]] size_t FindWithAvx2(std::span<const uint8_t> bytes, size_t from) {
  return FindInBlocks<HitsOf64WithAvx2<kCodes>, kCodes>(bytes, from);
}

template <Codes kCodes>
[[gnu::target("avx512f,avx512bw")]] size_t FindWithAvx512(std::span<const uint8_t> bytes,
                                                          size_t from) {
  return FindInBlocks<HitsOf64WithAvx512<kCodes>, kCodes>(bytes, from);
}
#endif

template <Codes kCodes>
size_t FindOn(platform::VectorPath path, std::span<const uint8_t> bytes, size_t from) {
  if (from >= bytes.size()) return kNoStartCode;
#ifdef __SSE2__
  if (path == platform::VectorPath::kAvx512) return FindWithAvx512<kCodes>(bytes, from);
  if (path == platform::VectorPath::kAvx2) return FindWithAvx2<kCodes>(bytes, from);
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
