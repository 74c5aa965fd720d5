/*
 * Checks the PGCs of a domain against its VOBs and works out the stream control entries. For each
 * PGC, Run checks the programs, codes the audio entries, visits the cells to merge stream
 * attributes into the VOBs and the domain, and last codes the sub-picture entries. A number out of
 * range ends the check at once. Streams that do not match are logged and noted in `pending`, and
 * the check goes on, so one run can report several of them.
 */
#include <algorithm>

#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr uint8_t kAudioStreamMask = 0x0F;

// The order must match the array that StreamsOf builds, since these values index it.
enum Display { kStandard, kWide, kLetterbox, kPanScan };
using Streams = std::array<uint8_t, 4>;  // for each Display

Streams StreamsOf(const ZDVD_DECODE_STREAMS& request) {
  return {request.nStandard, request.nWide, request.nLetterbox, request.nPanScan};
}

bool IsNamed(uint8_t stream) { return stream != ZDVD_NO_STREAM; }

/// Checks one PGC against the VOBs that it plays, gives them and their domain the attributes of
/// the streams that it offers, and codes its stream control entries.
class PgcCheck {
 public:
  PgcCheck(DomainData& data, const PlacedPgc<CPgcData>& place, HRESULT* pending)
      : m_data(data),
        m_place(place),
        m_pgc(*place.pgc),
        m_pending(pending),
        m_availabilities(m_pgc.subpictureRequests.size()) {}

  HRESULT Run() {
    RETURN_IF_FAILED(CheckPrograms());
    // The entries must exist before the cells are visited, because MergeAudio changes entry `i` by
    // index.
    for (const ZDVDEX_AUDIO_CONTROL& request : m_pgc.audioRequests) {
      m_pgc.audioControl.push_back(AudioControlOf(request));
    }
    uint32_t angleRun = 0;
    for (size_t i = 0; i < m_pgc.cells.size(); ++i) {
      // A plain cell or the first of a block starts again at 1. A first angle with two further
      // ones counts 1, 2, 3, so maxAngleRun becomes 3.
      angleRun = m_pgc.cells[i].IsFurtherAngle() ? angleRun + 1 : 1;
      m_pgc.maxAngleRun = std::max(m_pgc.maxAngleRun, angleRun);
      RETURN_IF_FAILED(CheckCell(m_pgc.cells[i], i + 1));
    }
    // This has to wait for the cells, which settle the availability of each entry.
    for (size_t i = 0; i < m_pgc.subpictureRequests.size(); ++i) {
      m_pgc.subpictureControl.push_back(SubpictureControlOf(i));
    }
    if (!m_hasHighlights) m_pgc.flags |= ZDVDEX_PGC_NO_HIGHLIGHT;
    // The domain keeps the longest run of all its PGCs.
    m_data.settings.maxAngleRun = std::max(m_data.settings.maxAngleRun, m_pgc.maxAngleRun);
    return S_OK;
  }

 private:
  /// The sub-picture source behind a control entry, and on which outputs it is offered.
  struct Offer {
    const SubpictureEntry* source = nullptr;
    uint8_t availability = 0;
  };

  /// Logs which PGC is at fault.
  HRESULT Locate(HRESULT code) const {
    LogPgcCheckError(m_place);
    return code;
  }

  HRESULT CheckPrograms() const {
    for (size_t i = 0; i < m_pgc.programs.size(); ++i) {
      if (IsNumberIn(m_pgc.programs[i], m_pgc.cells)) continue;
      return Fail(Locate(ORV_E_ENTRY_CELL),
                  "*Error: In PG#%zu, entry cell number %d is out of range [1..%zu]\n", i + 1,
                  m_pgc.programs[i], m_pgc.cells.size());
    }
    return S_OK;
  }

  HRESULT CheckCell(const PgcCell& cell, size_t number) {
    if (!IsNumberIn(cell.vobNumber, m_data.vobs)) {
      return Fail(Locate(ORV_E_VOB_NUMBER),
                  "*Error: In Cell#%zu, vob_id %d is out of range [1..%zu]\n", number,
                  cell.vobNumber, m_data.vobs.size());
    }
    CVobData& vob = m_data.vobs[cell.vobNumber - 1];
    // The cell number is tested against the VOB that the cell names, not against the start of its
    // chain, which supplies only the streams and highlights.
    if (!IsNumberIn(cell.vobCellNumber, vob.cells)) {
      return Fail(Locate(ORV_E_VOB_NUMBER),
                  "*Error: In Cell#%zu, vob_cell_id %d is out of range [1..%zu]\n", number,
                  cell.vobCellNumber, vob.cells.size());
    }
    // A continuing VOB carries the streams of the VOB with which its chain begins.
    CVobData& media = vob.IsContinuing() ? m_data.vobs[vob.chainIndex - 1] : vob;
    m_hasHighlights |= !media.hlis.empty();
    for (size_t i = 0; i < m_pgc.audioRequests.size(); ++i) MergeAudio(i, media, cell.vobNumber);
    MergeSubpictures(media, cell.vobNumber);
    return S_OK;
  }

  static AudioControl AudioControlOf(const ZDVDEX_AUDIO_CONTROL& request) {
    if (request.nDecodeStream & ZDVDEX_AUDIO_UNAVAILABLE) return kUnavailableAudio;
    return {static_cast<uint8_t>(CPgcData::kAvailable | (request.nDecodeStream & kAudioStreamMask)),
            request.nDownmix};
  }

  void MergeAudio(size_t i, const CVobData& vob, int vobNumber) {
    if (!IsNamed(m_pgc.audioRequests[i].nDecodeStream)) return;
    const size_t stream = m_pgc.audioRequests[i].nDecodeStream & kAudioStreamMask;
    const bool exists = stream < vob.audio.size();
    // One VOB without the stream is enough to drop the downmix for the whole PGC. In HD DVD mode,
    // so is one whose stream is not multichannel LPCM.
    if (!exists || (vob.IsHdDvd() && !vob.audio[stream].IsMultichannelLpcm())) {
      m_pgc.audioControl[i][1] = ZDVDEX_NO_DOWNMIX;
    }
    if (!exists) return;

    std::vector<AudioEntry>& shared = m_data.attributes.audio;
    // The shared list goes by control entry, not by stream number: if entry 0 asks for stream 2,
    // audio[2] of the VOB is merged into shared[0].
    if (shared.size() <= i) shared.resize(i + 1);
    if (!shared[i].Merge(vob.audio[stream])) {
      *m_pending = Fail(Locate(AudioCheckError(m_place.domain.kind)),
                        "*Error: Audio %zu, decode_stream %zu not consistant in vob %d\n", i + 1,
                        stream, vobNumber);
    }
  }

  void MergeSubpictures(CVobData& vob, int vobNumber) {
    const size_t count = m_pgc.subpictureRequests.size();
    // Even a VOB without sub-pictures gets `count` entries, all of them empty.
    vob.subpictures.assign(count, {});
    if (vob.subpictureSources.empty()) return;
    for (size_t i = 0; i < count; ++i) {
      const Offer offer = FindOffer(i, vob, vobNumber);
      if (!offer.source) continue;
      vob.subpictures[i] = AttributeOf(i, offer, vob.IsHdDvd());
      // The first VOB that offers the entry sets its availability, and later ones must match it
      // exactly. The test is for an unset optional, not for a value of zero.
      if (!m_availabilities[i]) m_availabilities[i] = offer.availability;
      if (m_availabilities[i] == offer.availability) continue;
      *m_pending = Fail(LocateSubpictureFault(),
                        "*Error: Subpicture %zu, HD/SD Available flag 0x%02X is not consistant in "
                        "vob HD/SD Available flag %d, in vob %d\n",
                        i + 1, *m_availabilities[i], offer.availability, vobNumber);
    }

    std::vector<SubpictureAttr>& shared = m_data.attributes.subpictures;
    if (shared.size() < count) shared.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (!vob.subpictures[i].present || shared[i].Merge(vob.subpictures[i])) continue;
      *m_pending =
          Fail(LocateSubpictureFault(),
               "*Error: Subpicture %zu, attribute is not consistant in vob %d\n", i + 1, vobNumber);
    }
  }

  HRESULT LocateSubpictureFault() const {
    return Locate(SubpictureCheckError(m_place.domain.kind));
  }

  Offer FindOffer(size_t i, const CVobData& vob, int vobNumber) {
    constexpr const char* kDisplayNames[] = {"", "wide", "letterbox", "panscan"};
    const Streams streams = StreamsOf(m_pgc.subpictureRequests[i]);
    Offer offer;
    for (size_t display = 0; display < streams.size(); ++display) {
      const uint8_t stream = streams[display];
      const size_t number = stream & ZDVDEX_SUBPIC_NUMBER_MASK;
      // A display whose stream is missing from this VOB is passed over; if that holds for all
      // four, `source` stays null and the caller skips the entry.
      if (!IsNamed(stream) || number >= vob.subpictureSources.size()) continue;
      const SubpictureEntry& source = vob.subpictureSources[number];
      // The first display with a source sets the format mode that the others must share.
      if (!offer.source) offer.source = &source;
      if (source.format.mode != offer.source->format.mode) {
        *m_pending = Fail(LocateSubpictureFault(),
                          "*Error: Subpicture %zu, %s_decode_stream %d not consistant in vob %d\n",
                          i + 1, kDisplayNames[display], stream, vobNumber);
      }
      const uint8_t natural =
          source.format.hd ? ZDVDEX_SUBPIC_AVAILABLE_HD : ZDVDEX_SUBPIC_AVAILABLE_SD;
      // Flags that the host put in the stream byte win over the format of the source. The result
      // gathers the flags of all displays.
      offer.availability |= stream & kAvailabilityMask ? stream & kAvailabilityMask : natural;
    }
    return offer;
  }

  /// The stream numbers of control entry `i` for the domain's aspect and the displays of `mode`.
  Streams DecodeStreams(size_t i, uint8_t availability, DisplayMode mode) const {
    Streams streams = StreamsOf(m_pgc.subpictureRequests[i]);
    if (!AllowsLetterbox(mode)) streams[kLetterbox] = ZDVD_NO_STREAM;
    if (!AllowsPanScan(mode)) streams[kPanScan] = ZDVD_NO_STREAM;

    // With high definition the first number is that of the HD stream, and the rest are for SD.
    const bool hd = availability & ZDVDEX_SUBPIC_AVAILABLE_HD;
    const bool wide = m_data.attributes.video.wide;
    for (const Display display : {kWide, kLetterbox, kPanScan}) {
      // With HD, a display that repeats the first number is dropped: 0, 1, 0, 2 loses its
      // letterbox entry. Without HD, a wide domain turns 0, 1, 2, 3 into none, 1, 2, 3, and any
      // other keeps only the 0. The bytes are compared with their flags still in them.
      if (hd ? streams[display] == streams[kStandard] : !wide) streams[display] = ZDVD_NO_STREAM;
    }
    if (!hd && wide) streams[kStandard] = ZDVD_NO_STREAM;
    for (uint8_t& stream : streams) {
      // The marker for no stream must be left whole, or callers could no longer tell it from a
      // number.
      if (IsNamed(stream)) stream &= ZDVDEX_SUBPIC_NUMBER_MASK;
    }
    return streams;
  }

  SubpictureAttr AttributeOf(size_t i, const Offer& offer, bool hdDvd) const {
    const auto [standard, wide, letterbox, panScan] =
        DecodeStreams(i, offer.availability, m_data.settings.video.display);
    SubpictureAttr attribute = {.present = true, .streams = {standard, wide, letterbox, panScan}};
    if (hdDvd) {
      attribute.attr[0] = static_cast<uint8_t>(offer.source->format.mode) << 5;
      // One bit for each output in use, with pan-scan above letterbox, unlike the order in
      // Streams. Wide and letterbox alone give 4 + 1 = 5.
      attribute.attr[1] =
          IsNamed(standard) << 3 | IsNamed(wide) << 2 | IsNamed(panScan) << 1 | IsNamed(letterbox);
    }
    return attribute;
  }

  Streams SubpictureControlOf(size_t i) const {
    uint8_t requested = 0;
    for (const uint8_t stream : StreamsOf(m_pgc.subpictureRequests[i])) {
      if (IsNamed(stream)) requested |= stream & kAvailabilityMask;
    }
    // If no visited VOB had the stream, the flags in the host's own request are used.
    const uint8_t availability = m_availabilities[i].value_or(requested);
    // An entry with a high-definition stream keeps the numbers of all displays.
    const bool hd = availability & ZDVDEX_SUBPIC_AVAILABLE_HD;
    Streams control =
        DecodeStreams(i, availability, hd ? DisplayMode::kBoth : m_data.settings.video.display);
    // This must be tested before the markers become 0, since 0 is also a valid stream number.
    if (std::ranges::none_of(control, IsNamed)) return {};
    std::ranges::replace(control, ZDVD_NO_STREAM, 0);
    // The flags go in after the replacement, or they would mix with a marker in this byte. A wide
    // SD entry with only stream 1 becomes flags, 1, 0, 0.
    control[kStandard] |= availability;
    return control;
  }

  DomainData& m_data;
  PlacedPgc<CPgcData> m_place;
  CPgcData& m_pgc;
  HRESULT* m_pending;
  std::vector<std::optional<uint8_t>> m_availabilities;  // as the first VOB with the stream has it
  bool m_hasHighlights = false;
};

}  // namespace

// S_OK means only that all numbers were in range, so the caller has to look at `pending` as well.
// A later mismatch overwrites the code of an earlier one.
HRESULT CheckPgcs(CBuildDvdExBase& project, DomainId domain, HRESULT* pending) {
  DomainData& data = project.GetDomain(domain);
  for (const auto& place : ListPgcs(data, domain)) {
    RETURN_IF_FAILED(PgcCheck(data, place, pending).Run());
  }
  return S_OK;
}

}  // namespace orvalt
