/*
 * Fills the navigation pack of a VOBU in two steps: WriteHead lays down the pack and system
 * headers, and a body call then writes the private stream 2 packets behind them. DVD gets PCI and
 * DSI; HD DVD gets GCI, then PCI unless the content is advanced, then DSI. The head must come
 * first, because it overwrites the whole pack. The body takes sync addresses and highlights from
 * the sources in the shared state, and it also moves that state's pre-unit flags on.
 */
#include "mux/nav_pack_writer.h"

namespace orvalt {
namespace {

constexpr StdBuffer kDvdVideoBuffer = StdBuffer::Kilobytes(kDvdVideoBufferKilobytes);
constexpr StdBuffer kHdDvdVideoBuffer = StdBuffer::Kilobytes(kLargestVideoBufferKilobytes);
constexpr StdBuffer kNavigationBuffer = StdBuffer::Kilobytes(2);
/// HD DVD standard content also sends its highlights in private stream 2.
constexpr StdBuffer kNavigationAndHighlightBuffer = StdBuffer::Kilobytes(14);

/// A sync address that says: the stream is there, but has nothing for this VOBU.
constexpr uint32_t kNothingToSync = 0x7FFFFFFF;
constexpr size_t kSubpictureSyncSlots = 32;

}  // namespace

void NavPackWriter::WriteHead() {
  const bool hdDvd = m_state.settings.video.hdDvd;
  const bool hasHighlightPacks = hdDvd && !m_state.settings.advancedContent;
  // The extended stream has to stay last, because DVD leaves it out by passing a count one lower:
  // 4 of the 5 entries.
  const StreamBound streams[] = {
      {kAllVideoStreamsId, hdDvd ? kHdDvdVideoBuffer : kDvdVideoBuffer},
      {kAllAudioStreamsId, MpegAudioBuffer(hdDvd)},
      {kPrivateStream1Id, PrivateStream1Buffer(hdDvd)},
      {kPrivateStream2Id, hasHighlightPacks ? kNavigationAndHighlightBuffer : kNavigationBuffer},
      {kExtendedStreamId, kHdDvdVideoBuffer},  // HD DVD only
  };
  std::ranges::fill(m_pack, 0xFF);
  PackWriter(m_pack)
      .WritePackHeader(DiscMuxRate(hdDvd))
      .WriteSystemHeader({.rateBound = DiscMuxRate(hdDvd),
                          .audioBound = m_state.sources.audioBound,
                          .videoBound = m_state.sources.subVideo ? 2U : 1U,
                          .streams = {streams, std::size(streams) - (hdDvd ? 0 : 1)}});
}

void NavPackWriter::WriteBody(const VobuFacts& vobu) {
  if (m_state.settings.video.hdDvd) {
    MakeHdNavPackBody(vobu);
  } else {
    MakeDvdNavPackBody(vobu);
  }
}

// Writes a GCI marked as advanced content and a DSI packet that holds nothing but its sub-stream
// id; the other DSI fields stay zero from the clearing.
void NavPackWriter::WriteAudioOnlyBody(uint32_t startPts) {
  ClearFrom(nav::gci::kPacket);
  WriteGci(startPts, true);
  BeginPacket(nav::kHdDvd.dsi);
}

void NavPackWriter::MakeDvdNavPackBody(const VobuFacts& vobu) {
  // Replaces the 0xFF fill of the head from here to the end of the pack. The writers below set
  // only the fields that have a value and count on the rest being zero.
  ClearFrom(nav::kDvd.pci);
  FieldWriter pci = WritePci(nav::kDvd, vobu);
  WriteHighlight(pci, vobu);
  FieldWriter dsi = BeginPacket(nav::kDvd.dsi);
  WriteDsiFields(dsi, nav::kDvd, vobu);
}

void NavPackWriter::MakeHdNavPackBody(const VobuFacts& vobu) {
  const MuxSettings& settings = m_state.settings;
  ClearFrom(nav::gci::kPacket);
  WriteGci(vobu.startPts, settings.advancedContent);
  if (!settings.advancedContent) WritePci(nav::kHdDvd, vobu);
  FieldWriter dsi = BeginPacket(nav::kHdDvd.dsi);
  // The packet has been begun already, so the DSI keeps its header and sub-stream id while its
  // fields stay zero.
  if (settings.omitDsiFields) return;
  WriteDsiFields(dsi, nav::kHdDvd, vobu);
  if (!settings.advancedContent && !m_state.sources.highlights.empty()) {
    dsi.At(nav::dsi::kHighlightSync).Be32(kNothingToSync);
  }
  dsi.At(nav::dsi::kSecondaryVideoSync).Be16(vobu.firstSubVideoPack);
}

void NavPackWriter::ClearFrom(const nav::Packet& packet) {
  std::ranges::fill(m_pack.subspan(packet.start), 0);
}

FieldWriter NavPackWriter::BeginPacket(const nav::Packet& packet) {
  // The extra byte is the sub-stream id, which comes before the data. The returned writer starts
  // behind it, so field offsets count from the first data byte.
  const auto payload =
      PackWriter(m_pack.subspan(packet.start)).WritePrivateStream2Packet(1 + packet.dataBytes);
  payload[0] = packet.subStreamId;
  return FieldWriter(payload.subspan(1));
}

void NavPackWriter::WriteGci(uint32_t startPts, bool advancedContent) {
  FieldWriter gci = BeginPacket(nav::gci::kPacket);
  gci.At(nav::gci::kCategory).U8(advancedContent ? nav::gci::kAdvancedContent : 0);
  gci.At(nav::gci::kStartPtm).Be32(Ptm(startPts));
  gci.At(nav::gci::kCellCode).Bytes(m_state.settings.gciCode);
}

FieldWriter NavPackWriter::WritePci(const nav::Layout& layout, const VobuFacts& vobu) {
  FieldWriter pci = BeginPacket(layout.pci);
  pci.At(nav::pci::kStartPtm).Be32(Ptm(vobu.startPts));
  pci.At(nav::pci::kEndPtm).Be32(Ptm(vobu.endPts));
  // Without a sequence end the field keeps the zero from ClearFrom.
  if (vobu.sequenceEndPts) pci.At(nav::pci::kSequenceEndPtm).Be32(Ptm(*vobu.sequenceEndPts));
  return pci;
}

void NavPackWriter::WriteHighlight(FieldWriter& pci, const VobuFacts& vobu) {
  if (m_state.sources.subpictures.empty()) return;
  // Only the first sub-picture source supplies highlights. If it has none for the time span of
  // this VOBU, the area stays zero.
  CSubpicMuxSource& source = m_state.sources.subpictures.front();
  DvdHli hli = {};
  if (!source.GetHli(Ptm(vobu.startPts), Ptm(vobu.endPts), &hli)) return;
  // The buttons of a plain menu are new only in the VOBU that carries their sub-picture.
  uint8_t& status = hli[kDvdHliStatusOffset];
  if (!m_state.settings.keepHliStatus && status == kHliNew && !source.IsPending()) {
    status = kHliRepeated;
  }
  pci.At(nav::pci::kHighlight).Bytes(hli);
}

void NavPackWriter::WriteDsiFields(FieldWriter& dsi, const nav::Layout& layout,
                                   const VobuFacts& vobu) {
  dsi.At(nav::dsi::kScr).Be32(vobu.scr);
  // Addresses count from 0, so a VOBU of 200 packs ends at 199. The count must include the
  // navigation pack itself, since 0 would wrap round.
  dsi.At(nav::dsi::kEndAddress).Be32(vobu.packs - 1);
  dsi.At(nav::dsi::kReferenceEnds);
  for (const uint32_t end : vobu.referenceEnds) dsi.Be32(end);
  dsi.At(nav::dsi::kSeamlessCategory).U8(NextSeamlessCategory(vobu.endsPreUnit));

  for (const ScheduledAudio& audio : m_state.sources.audio) {
    const CAudioMuxSource& source = audio.source;
    // An offset of 0 means that no audio of this VOBU's start time has been placed, so the slot
    // stays zero.
    if (source.CurrentSyncOffset() == 0) continue;
    const bool secondary = m_state.settings.video.hdDvd && source.IsSecondary();
    // Slots are 2 bytes wide and go by stream number, not by place in the list: stream 3 is
    // written 6 bytes into the table.
    dsi.At(secondary ? nav::dsi::kSecondaryAudioSync : layout.audioSync)
        .Skip(source.StreamNumber() * sizeof(uint16_t))
        .Be16(source.CurrentSyncOffset());
  }
  const auto& subpictures = m_state.sources.subpictures;
  dsi.At(layout.subpictureSync);
  // Sources beyond the 32 slots are left out, as their 4-byte entries would run past the table.
  // Slots without a source stay zero.
  for (size_t i = 0; i < std::min(subpictures.size(), kSubpictureSyncSlots); ++i) {
    dsi.Be32(subpictures[i].TimeToDeadline(*m_state.packCount));
  }
}

uint8_t NavPackWriter::NextSeamlessCategory(bool endsPreUnit) {
  if (!m_state.control.preUnit) return 0;
  const bool starts = !m_state.preUnitStarted;
  // Changes the shared state, so this must run once for each VOBU. For a pre-unit of three VOBUs
  // the first gets the start flag, the second neither, the third the end flag; both variables are
  // then false and later VOBUs give 0. A pre-unit of one VOBU gets both flags.
  m_state.preUnitStarted = m_state.control.preUnit = !endsPreUnit;
  return nav::dsi::kPreUnit | (starts ? nav::dsi::kUnitStart : 0) |
         (endsPreUnit ? nav::dsi::kUnitEnd : 0);
}

}  // namespace orvalt
