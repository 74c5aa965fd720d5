#pragma once

#include <span>

#include "engine/io/buffers.h"
#include "mux/vob/vob_tables.h"

namespace orvalt {

/// The size at which the buffers for a VOBU start.
inline constexpr size_t kVobuBufferBytes = 0xC0000;

/// A VOBU whose packs lie at the start of the sink's buffer.
struct MuxedVobu {
  uint32_t packs = 0;
  uint32_t frames = 0;
  bool hasVideo = true;
  /// The last pack of the first reference picture, the navigation pack being 0.
  uint32_t firstReferenceEnd = 0;
  std::span<const AudioSyncMark> syncMarks = {};
};

/// Takes the multiplexer's VOBUs. Its owner keeps it alive while the multiplexer uses it.
class IMuxSink {
 public:
  [[nodiscard]] virtual HRESULT Begin() = 0;
  /// Where the multiplexer lays out the next VOBU. It may grow the buffer.
  virtual CHeapBlock& GetBuffer() = 0;
  [[nodiscard]] virtual HRESULT WriteVobu(const MuxedVobu& vobu) = 0;
  [[nodiscard]] virtual HRESULT End() = 0;

 protected:
  ~IMuxSink() = default;
};

/// Asks for the padding packs that make a cell or a VOB end on a whole ECC block.
class IMuxPaddingSink {
 public:
  /// The room for the packs now owed, often none. `stillEnded` follows a still picture's last VOBU.
  virtual std::span<uint8_t> GetPadding(bool stillEnded) = 0;
  /// Writes that room, once it has been filled.
  [[nodiscard]] virtual HRESULT WritePadding() = 0;

 protected:
  ~IMuxPaddingSink() = default;
};

}  // namespace orvalt
