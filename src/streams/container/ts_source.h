#pragma once

#include <array>
#include <map>
#include <vector>

#include "streams/container/demuxer.h"
#include "streams/container/ts_section.h"

namespace orvalt {

/// Demultiplexes an MPEG-2 transport stream of 188-byte packets. Audio streams are numbered in the
/// order of the program map. Damage is logged and reading goes on.
class CTsSource final : public Demuxer, private TsTableListener {
 public:
  /// Sets `demuxer` only when `source` is a transport stream that has the wanted element. Other
  /// content is no failure. `source` is left at any position.
  [[nodiscard]] static HRESULT Probe(CByteSource& source, StreamSummary& summary, Selector selector,
                                     std::unique_ptr<CTsSource>* demuxer);

  CTsSource(CByteSource& inner, StreamSummary& summary, Selector selector)
      : Demuxer(inner, summary, selector) {}

  HRESULT Rewind() override;

  struct PayloadPiece {
    uint64_t position;  // in the inner source
    size_t bytes;
  };
  /// Where the payload that PeekPayload has just given lies in the inner source, in order: the
  /// packets cut it into pieces.
  std::span<const PayloadPiece> PayloadPieces() const { return m_pieces; }

 private:
  struct Element {
    TsElementKind kind = TsElementKind::kOther;
    std::optional<size_t> audioNumber;
    bool examined = false;  // its audio has had its one chance to be recognised
    bool started = false;   // the start of a PES packet was seen
    std::optional<int> expectedCounter;
  };

  /// Gathers payload up to the next PES packet of the chosen element, or until m_assembly is full.
  bool NextPayload() override;
  /// The next packet, which is not consumed; none at the end of the data or after a failure.
  std::optional<TsPacket> PeekPacket();
  /// Moves to the next run of packets that begin with their sync byte, as decoders do. False at the
  /// end of the data when no packet comes before it, and false with the reader failed when the
  /// packets that follow are not near.
  bool Resynchronise();
  /// Where a run of packets begins in `ahead`, from `from` to `last`.
  static std::optional<size_t> FindSyncRun(std::span<const uint8_t> ahead, size_t from,
                                           size_t last);
  /// Logs the `bytes` at the end of the data that make no packet, and consumes the `rest` of them
  /// that is still unread.
  void EndAtTail(uint64_t bytes, std::span<const uint8_t> rest);
  void Dispatch(const TsPacket& packet);
  void OnPesPacket(Element& element, const TsPacket& packet);
  std::span<const uint8_t> ParsePesHeader(const Element& element, const TsPacket& packet);
  void DescribeAudio(size_t number, std::span<const uint8_t> payload);

  void AddProgram(uint32_t mapPid) override;
  void AddStream(TsElementKind kind, uint32_t pid) override;

  CProgramAssociationTable m_association{*this};
  // By PID.
  std::map<uint32_t, CProgramMapTable> m_programs;
  std::map<uint32_t, Element> m_elements;

  std::optional<uint32_t> m_chosenPid;
  uint32_t m_packetCount = 0;
  std::array<uint8_t, 4096> m_assembly = {};
  size_t m_assembled = 0;
  std::vector<PayloadPiece> m_pieces;  // of m_assembly
  uint32_t m_fills = 0;                // since the start of the stream
};

}  // namespace orvalt
