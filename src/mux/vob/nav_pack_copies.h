#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/io/bytes.h"

namespace orvalt {

/// The navigation packs of a VOB file as their VOBUs wrote them, kept until they are completed so
/// that they need not be read back. Until then a pack is mostly zeros, so only its runs of
/// non-zero 8-byte words are kept: some 150 bytes a pack.
class NavPackCopies {
 public:
  /// Keeps `pack` as the next one.
  void Add(std::span<const uint8_t, kSectorBytes> pack);
  /// Gives the pack that was added as number `index`; false if there is none.
  [[nodiscard]] bool CopyTo(size_t index, std::span<uint8_t, kSectorBytes> pack) const;
  void Clear() noexcept;

 private:
  /// Each run is a word with its first word's index in the pack and its length, then its words.
  std::vector<uint64_t> m_words;
  std::vector<size_t> m_starts;  // of each pack's runs in m_words
};

}  // namespace orvalt
