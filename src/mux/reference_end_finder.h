/*
 * Notes the last pack of each of the first three reference pictures, closing a picture when the
 * next begins or the VOBU ends.
 */
#pragma once

#include <utility>

#include "mux/nav_pack_writer.h"
#include "mux/video/video_packetiser.h"

namespace orvalt {

/// Follows the video packs of a VOBU to find where its first reference pictures end.
class ReferenceEndFinder {
 public:
  void AddPack(const VideoPack& pack, uint32_t number) {
    for (const CodedPicture& picture : pack.pictures) {
      // A picture that opens pack 8 leaves the one before ending in pack 7; one that begins inside
      // pack 8 shares it.
      const bool opensPack = pack.opensWithPicture && &picture == &pack.pictures.front();
      Close(opensPack ? m_lastPack : number);
      m_open = picture.IsReference() && m_count < m_ends.size();
    }
    m_packBeforeLast = m_lastPack;
    m_lastPack = number;
  }

  ReferenceEnds Finish(bool lastPackIsEndCode) {
    // A pack with only the end code is not part of the picture.
    Close(lastPackIsEndCode && m_count == 0 ? m_packBeforeLast : m_lastPack);
    return m_ends;
  }

 private:
  void Close(uint32_t pack) {
    if (std::exchange(m_open, false)) m_ends[m_count++] = pack;
  }

  ReferenceEnds m_ends = {};
  size_t m_count = 0;
  bool m_open = false;
  uint32_t m_lastPack = 0;
  uint32_t m_packBeforeLast = 0;
};

}  // namespace orvalt
