#pragma once

#include <memory>

#include "menu/highlight/hli_writer.h"
#include "menu/subpicture/subpic_format.h"
#include "orvalt/media_stream.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

class CSubpicSource;

/// The multiplexer's input for one sub-picture stream: tells when a unit is due, cuts it into packs
/// and supplies the sync value and the buttons for the navigation pack. Times are in 90 kHz ticks;
/// a `mark` is the multiplexer's running count of packs. Until it is initialised it is never due.
class CSubpicMuxSource {
 public:
  /// `hd`: the packs are those of HD DVD.
  explicit CSubpicMuxSource(bool hd = false);
  CSubpicMuxSource(CSubpicMuxSource&&) noexcept;
  CSubpicMuxSource& operator=(CSubpicMuxSource&&) noexcept;
  ~CSubpicMuxSource();

  /// Codes the bitmaps of `provider`. `buttonSets` must outlive the source. A unit is due
  /// `timeOffset` ticks early.
  [[nodiscard]] HRESULT InitFromProvider(ISubPicStream& provider, uint32_t startPts,
                                         const SubpicFormat& format, uint8_t streamNumber,
                                         std::span<const HliData> buttonSets = {},
                                         uint32_t timeOffset = 0);
  /// Takes the units that `selector` names (see CMediaStream) out of a VOB: `stream` or, when that
  /// is null, a list of `count` files.
  [[nodiscard]] HRESULT InitFromFile(const char* paths, IByteStream* stream, int selector,
                                     int count, uint32_t startPts, uint8_t streamNumber,
                                     uint32_t timeOffset = 0);
  /// The one forced DVD-Video unit of a menu, from a full-frame BMP or the first unit of a VOB.
  /// `hli` is copied, and gets `startPts` as its start.
  [[nodiscard]] HRESULT InitFromBitmap(const char* path, IByteStream* stream, uint32_t startPts,
                                       bool pal, const DvdHli& hli, uint8_t streamNumber);

  /// Is subtracted from the times written from now on.
  void SetPtsOrigin(uint32_t origin);

  /// That of the unit that waits; ZPTS_NONE when none is left.
  uint32_t GetStartPts() const { return m_startPts; }
  bool IsDue(uint32_t time) const;
  /// Both fill a pack but for its SCR, or give S_FALSE when the unit has been sent,
  /// which Advance must follow. MuxPack also notes where the unit begins.
  [[nodiscard]] HRESULT WritePack(PackSpan pack);
  [[nodiscard]] HRESULT MuxPack(PackSpan pack, uint32_t mark);
  void Advance(uint32_t mark);

  /// Called with the start time of each VOBU.
  void UpdateState(uint32_t time);
  /// The stream's SP_SYNCA for a navigation pack.
  uint32_t TimeToDeadline(uint32_t mark) const;
  /// Whether a unit was finished since UpdateState.
  bool IsPending() const { return m_pending; }
  /// Asked once for each VOBU, with its times less the origin. False when it has no buttons.
  bool GetHli(uint32_t vobuStart, uint32_t vobuEnd, DvdHli* hli);

 private:
  void Start(std::unique_ptr<CSubpicSource> producer, uint32_t timeOffset);

  bool m_hd;
  std::unique_ptr<CSubpicSource> m_current;
  uint32_t m_timeOffset = 0;
  uint32_t m_startPts = ZPTS_NONE;
  uint32_t m_endPts = ZPTS_NONE;
  uint32_t m_previousEnd = 0;
  uint32_t m_firstPackMark = UINT32_MAX;
  bool m_packWritten = false;  // of the current unit
  bool m_started = false;      // the mark of the current unit's first pack is known
  bool m_displaying = false;   // a unit sent before this VOBU is still on the screen
  bool m_pending = false;
};

}  // namespace orvalt
