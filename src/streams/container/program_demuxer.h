#pragma once

#include <array>

#include "engine/io/field_reader.h"
#include "streams/container/demuxer.h"
#include "streams/container/pes_header.h"

namespace orvalt {

/// Demultiplexes an MPEG-1 system stream or MPEG-2 program stream, VOBs and EVOBs included. The
/// first stream that fits the selector is chosen and stays chosen.
class ProgramDemuxer final : public Demuxer {
 public:
  ProgramDemuxer(CByteSource& inner, StreamSummary& summary, Selector selector);

  /// Moves to the first packet of the wanted stream. S_FALSE when the source is no program stream
  /// (it has no pack header in its first 64 KiB); ORV_E_FORMAT when it lacks the stream.
  [[nodiscard]] HRESULT Open();
  HRESULT Rewind() override;

  /// Where in the inner source the bytes that PeekPayload has just given lie.
  uint64_t PayloadPosition() const { return m_reader.Position() - m_payload.size(); }

 private:
  /// Names an elementary stream within the multiplex.
  struct StreamId {
    enum class Space : uint8_t { kStream, kSubStream, kExtended };

    bool IsVideo() const;
    bool IsSubpicture() const;
    ZMPEG_AUDIO_TYPE AudioKind() const;
    /// Whether the audio selectors can choose it: only the ids of DVD-Video, and not SDDS.
    bool IsSelectableAudio() const;
    size_t AudioNumber() const { return value % ZMPEG_MAX_AUDIO; }
    bool operator==(const StreamId&) const = default;

    Space space;
    uint8_t value;
  };

  bool NextPayload() override;
  void ParsePackHeader();
  void ParseSystemHeader();
  /// True when the packet belongs to the chosen stream.
  bool ParsePacket(uint8_t streamId);
  std::span<const uint8_t> TakePacketBody();
  void ParseNavigation(std::span<const uint8_t> packet);
  void CountStreams(FieldReader& dsi);
  void DescribeAudio(StreamId id, const PesPacket& packet);
  /// The number of an audio stream for the selectors and the survey, given on its first packet;
  /// none once all are given. The rule is told where it is defined.
  std::optional<size_t> AudioIndexOf(StreamId id);
  bool IsWanted(StreamId id);
  void Deliver(StreamId id, const PesPacket& packet);
  LpcmHeaderInfo ReadLpcmHeader(FieldReader& in) const;

  /// The coding (the space and the first id of its range) and the number within it of each
  /// indexed stream.
  struct IndexedAudio {
    StreamId::Space space;
    uint8_t coding;
    size_t number;
    bool operator==(const IndexedAudio&) const = default;
  };

  std::optional<StreamId> m_chosen;
  std::array<std::optional<IndexedAudio>, ZMPEG_MAX_AUDIO> m_audioIndices;
  size_t m_junkBytes = 0;  // before the first pack
  uint64_t m_packCount = 0;
  uint64_t m_packStart = 0;
  bool m_inNavigationPack = false;
  uint32_t* m_packSize = nullptr;  // the summary's size for the kind of the current pack
  bool m_readCounts;               // until the first DSI packet
};

}  // namespace orvalt
