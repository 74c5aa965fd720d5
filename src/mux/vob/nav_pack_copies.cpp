/*
 * Packs are stored as runs of words in one vector, and a second vector notes where each pack's
 * runs begin, so that CopyTo can go straight to any index.
 */
#include "mux/vob/nav_pack_copies.h"

#include <algorithm>
#include <cstring>

namespace orvalt {
namespace {

constexpr size_t kPackWords = kSectorBytes / sizeof(uint64_t);

uint64_t WordAt(std::span<const uint8_t, kSectorBytes> pack, size_t index) {
  uint64_t word = 0;
  std::memcpy(&word, pack.data() + index * sizeof word, sizeof word);
  return word;
}

}  // namespace

void NavPackCopies::Add(std::span<const uint8_t, kSectorBytes> pack) {
  m_starts.push_back(m_words.size());
  for (size_t first = 0; first < kPackWords; ++first) {
    if (WordAt(pack, first) == 0) continue;
    size_t end = first + 1;
    while (end < kPackWords && WordAt(pack, end) != 0) ++end;
    // If words 0 to 2 and word 5 are not zero, the pack is kept as (0, 3), three words, (5, 1) and
    // one word.
    m_words.push_back(uint64_t{first} << 32 | (end - first));
    for (; first < end; ++first) m_words.push_back(WordAt(pack, first));
  }
}

bool NavPackCopies::CopyTo(size_t index, std::span<uint8_t, kSectorBytes> pack) const {
  if (index >= m_starts.size()) return false;
  std::ranges::fill(pack, 0);
  // The runs end where the next pack's begin; a pack of zeros has none and skips the loop.
  const size_t end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_words.size();
  for (size_t run = m_starts[index]; run < end;) {
    const auto first = static_cast<size_t>(m_words[run] >> 32);
    const auto count = static_cast<size_t>(m_words[run] & UINT32_MAX);
    std::memcpy(pack.data() + first * sizeof(uint64_t), &m_words[run + 1],
                count * sizeof(uint64_t));
    run += 1 + count;
  }
  return true;
}

void NavPackCopies::Clear() noexcept {
  m_words.clear();
  m_starts.clear();
}

}  // namespace orvalt
