/*
 * Checks the navigation data and pack timing of a loaded VobSet against one another and reports
 * each broken rule as a line of text. Checker groups the VOBUs by VOB id and runs its checks on
 * each one with its neighbours in the same VOB, passing the current three through member pointers.
 * The checks go through Expect, which records a failure and carries on, so a check has to guard by
 * itself what it reads after a failed test. VobSet::Faults adds the decoder's model, and VobFaults
 * does the whole for every set of files in a folder.
 */
#include "support/vob_checker.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orvalt::test {
namespace {

// The limit holds for one Checker, so for all VOBs of a set together; the lines of DecoderFaults
// are not counted.
constexpr size_t kMaxFaults = 12;
// Serves both as the mask for the distance in a search pointer and, with all its bits set, as the
// mark that the pointer leads nowhere.
constexpr uint32_t kEndOfCell = 0x3FFFFFFF;
constexpr uint32_t kNoAngle = 0x7FFFFFFF;
// In a search pointer this bit says that the target has video; in an angle jump of the PCI it says
// that the jump goes backwards.
constexpr uint32_t kTopBit = 0x80000000;

/// Whether the bytes after a start-code prefix begin a picture.
bool BeginsPicture(StreamKey stream, uint8_t code, uint8_t next) {
  if (stream == kMpegVideoKey) return code == 0x00;
  if (stream == kVc1VideoKey) return code == 0x0D;
  const int nalType = code & 0x1F;
  return (nalType == 1 || nalType == 5) && (next & 0x80);  // a slice whose first macroblock is 0
}

/// Where the pictures of a VOBU begin, in bytes of its video.
std::vector<size_t> PictureStarts(const Vobu& vobu) {
  // The payloads are joined first because a start code may be split between two packs.
  Bytes video;
  StreamKey stream = 0;
  for (const VobPack& pack : vobu.packs) {
    if (!pack.IsMainVideo()) continue;
    video.insert(video.end(), pack.payload.begin(), pack.payload.end());
    stream = pack.stream;
  }
  std::vector<size_t> starts;
  const uint8_t* bytes = video.data();
  // Stops four bytes short of the end, since a match reads the code and the byte after it.
  for (size_t i = 0, size = video.size(); i + 4 < size; ++i) {
    if (bytes[i + 2] != 1 || bytes[i + 1] != 0 || bytes[i] != 0) continue;
    if (BeginsPicture(stream, bytes[i + 3], bytes[i + 4])) starts.push_back(i);
  }
  return starts;
}

class Checker {
 public:
  explicit Checker(const VobSet& set) : m_set(set) {}

  std::string Run(bool deadlines) {
    // Grouping by id gives interleaved VOBs their true neighbours: the VOBU that follows in the
    // file may belong to another angle. The pointers stay good because the set is const here.
    std::map<uint32_t, std::vector<const Vobu*>> vobs;
    for (const Vobu& vobu : m_set.Vobus()) vobs[vobu.vobId].push_back(&vobu);
    for (const auto& [id, vobus] : vobs) {
      for (size_t i = 0; i < vobus.size(); ++i) {
        m_vobu = vobus[i];
        m_previous = i > 0 ? vobus[i - 1] : nullptr;
        m_next = i + 1 < vobus.size() ? vobus[i + 1] : nullptr;
        CheckClock();
        if (deadlines) CheckStampedPacks();
        if (deadlines) CheckPictures();
        CheckTimes();
        CheckAddresses();
        CheckAudioSync();
        CheckSearchPointers();
        CheckSearchTimes();
        CheckInterleaving();
      }
    }
    return m_report;
  }

 private:
  // Failures past the limit are still counted but add no text. `pack` is counted from the start of
  // the VOBU.
  void Expect(bool holds, const char* fault, size_t pack = 0) {
    if (holds || ++m_faults > kMaxFaults) return;
    m_report += "VOB " + std::to_string(m_vobu->vobId) + ", VOBU at " +
                std::to_string(m_vobu->sector) + ", pack " + std::to_string(pack) + ": " + fault +
                "\n";
  }

  /// The VOBU that starts `distance` sectors from the one being checked.
  const Vobu* VobuAt(int64_t distance) const {
    // The sum is signed and 64 bits wide, so a distance reaching back before sector 0 finds
    // nothing instead of wrapping. The binary search needs the VOBUs in ascending order of sector,
    // as the VobSet constructor appends them.
    const int64_t sector = m_vobu->sector + distance;
    const auto& vobus = m_set.Vobus();
    const auto found = std::ranges::lower_bound(vobus, sector, {}, &Vobu::sector);
    return found != vobus.end() && found->sector == sector ? &*found : nullptr;
  }

  bool IsVobuBoundary(int64_t distance) const {
    // The end of the last file counts as a boundary too, as the last unit of a set has no VOBU
    // after it.
    return VobuAt(distance) || m_vobu->sector + distance == std::ssize(m_set.Packs());
  }

  bool InSameCell(const Vobu* other) const {
    return other && other->vobId == m_vobu->vobId && other->cellId == m_vobu->cellId;
  }

  void CheckClock() {
    // The comparison carries on from the last pack of the previous VOBU of this VOB, whatever lies
    // between them in the file. The first pack of a VOB has nothing to be compared with.
    const VobPack* before = m_previous ? &m_previous->packs.back() : nullptr;
    for (size_t i = 0; i < m_vobu->packs.size(); ++i) {
      const VobPack& pack = m_vobu->packs[i];
      // The mux rate counts units of 50 bytes a second: at 25200 a pack takes 184320000 / 1260000
      // = 146.286 ticks, so a rise of 146.282 is enough.
      const double step = 2048.0 * 90000 / (pack.muxRate * 50.0) - 0.004;  // less one 27 MHz tick
      Expect(!before || pack.scr - before->scr >= step, "the SCR rises by less than a pack", i);
      Expect(pack.muxRate == m_set.Packs()[0].muxRate, "the mux rate changes", i);
      before = &pack;
    }
  }

  void CheckStampedPacks() {
    for (size_t i = 0; i < m_vobu->packs.size(); ++i) {
      const VobPack& pack = m_vobu->packs[i];
      const bool isVideo = pack.stream >= kMpegVideoKey;
      if (!pack.pts || !(isVideo || pack.IsAudio())) continue;
      // Time stamps are whole ticks, so the fraction of the SCR is dropped before comparing. A
      // packet without a DTS is decoded at its PTS.
      Expect(std::floor(pack.scr) <= pack.dts.value_or(*pack.pts),
             isVideo ? "video comes after its time stamp" : "audio comes after its time stamp", i);
    }
  }

  /// Only the first picture need be stamped; the others are taken to follow evenly.
  void CheckPictures() {
    const std::vector<size_t> starts = PictureStarts(*m_vobu);
    // The last VOBU of advanced content has an endPts of 0, which the next line turns into a
    // return.
    const uint32_t end = m_next ? m_next->startPts : m_vobu->endPts;
    if (starts.empty() || end <= m_vobu->startPts) return;
    const double interval = static_cast<double>(end - m_vobu->startPts) / starts.size();
    // An interval of exactly 3003 or 3600 means evenly spaced frames and allows one tick.
    // Otherwise the mean is only an estimate: 12 pictures in 45045 ticks give 3753.75 and a slack
    // of about 1877.
    const double slack =
        interval == 3003 || interval == 3600 ? 1 : interval / 2;  // repeated fields
    constexpr size_t kHeaderBytes = 200;  // what precedes a picture's start code belongs to it

    std::optional<uint32_t> firstDts;
    size_t offset = 0;
    for (size_t i = 0; i < m_vobu->packs.size(); ++i) {
      const VobPack& pack = m_vobu->packs[i];
      if (!pack.IsMainVideo()) continue;
      // The offset is 0 only until some video has been passed, so the stamp comes from the pack
      // that opens the video.
      if (offset == 0) firstDts = pack.dts ? pack.dts : pack.pts;
      if (!firstDts) return Expect(false, "the first picture has no time stamp", i);
      // Counts the pictures begun by 200 bytes into this pack. With starts at 30 and 20000, a pack
      // at 19900 gives 2 and is due one interval after the first DTS; a pack at 18180 gives 1 and
      // is due at the first DTS itself, although the second picture begins inside it.
      const auto begun = std::ranges::upper_bound(starts, offset + kHeaderBytes) - starts.begin();
      const double dts =
          *firstDts + static_cast<double>(std::max<ptrdiff_t>(begun, 1) - 1) * interval;
      Expect(pack.scr <= dts + slack, "video comes after the decoding of its picture", i);
      offset += pack.payload.size();
    }
  }

  void CheckTimes() {
    const Vobu& vobu = *m_vobu;
    // Without a PCI there is no end time, so only the order of the start times can be tested.
    if (vobu.pci.empty()) {
      return Expect(!m_next || m_next->startPts > vobu.startPts, "the next VOBU starts no later");
    }
    Expect(vobu.endPts > vobu.startPts, "the VOBU takes no time");
    // A frame of 59.94 or 23.976 a second does not last a whole number of ticks.
    Expect(!m_next || std::abs(int64_t{m_next->startPts} - vobu.endPts) <= (vobu.hdDvd ? 1 : 0),
           "the next VOBU does not start where this one ends");
    // The DSI gives the start and end of the whole VOB, which can be compared with a VOBU's own
    // times only at its first and its last VOBU.
    Expect(m_previous || NumberAt(vobu.dsi, 44) == vobu.startPts, "wrong VOB_V_S_PTM");
    Expect(m_next || NumberAt(vobu.dsi, 48) == vobu.endPts, "wrong VOB_V_E_PTM");
  }

  void CheckAddresses() {
    const Vobu& vobu = *m_vobu;
    const uint32_t scr = NumberAt(vobu.dsi, 0);
    Expect(scr == std::floor(vobu.packs[0].scr) || (vobu.pci.empty() && scr == 0),
           "wrong NV_PCK_SCR");
    Expect(vobu.vobId != 0, "no VOB id");
    Expect(vobu.pci.empty() || NumberAt(vobu.pci, 0) == vobu.sector, "wrong NV_PCK_LBN in the PCI");
    Expect(NumberAt(vobu.dsi, 4) == vobu.sector, "wrong NV_PCK_LBN in the DSI");
    // The address is that of the last pack, relative to the navigation pack: a VOBU of 200 packs
    // holds 199.
    Expect(NumberAt(vobu.dsi, 8) == vobu.packs.size() - 1, "wrong VOBU_EA");
    Expect(vobu.pci.empty() || vobu.hasVideo == (NumberAt(vobu.dsi, 12) != 0),
           "wrong VOBU_1STREF_EA");
    // An address of 0 means that there is no such reference picture. The range is tested before
    // the pack is looked up.
    for (const size_t field : {12, 16, 20}) {
      const uint32_t end = NumberAt(vobu.dsi, field);
      Expect(end == 0 || (end < vobu.packs.size() && vobu.packs[end].stream >= kMpegVideoKey),
             "a reference picture does not end in a video pack", end);
    }
  }

  void CheckAudioSync() {
    for (size_t number = 0; number < 8; ++number) {
      // Here and in the tables below, the HD DVD offset is the DVD one plus 128. An entry of 0
      // means no audio for that stream.
      const size_t offset = NumberAt(m_vobu->dsi, (m_vobu->hdDvd ? 530 : 402) + 2 * number, 2);
      if (offset == 0) continue;
      const size_t sector = m_vobu->sector + offset;
      const VobPack* pack = sector < m_set.Packs().size() ? &m_set.Packs()[sector] : nullptr;
      // The stream number is in the low three bits of the sub-stream id, or of the stream id for
      // MPEG audio, which has no sub-stream header: 0xBD81 and 0xC100 both give 1.
      Expect(pack && pack->IsAudio() &&
                 (pack->stream >> (pack->subStreamHeader.empty() ? 8 : 0) & 7U) == number,
             "A_SYNCA does not land on a pack of its stream", offset);
    }
  }

  void CheckSearchPointers() {
    // The first 21 pointers lead forward, ending with the next VOBU; the other 21 lead backward,
    // beginning with the previous one. Entries 20 and 21 are thus the neighbours.
    constexpr size_t kPointers = 42;
    const ByteView table = m_vobu->dsi.subspan(m_vobu->hdDvd ? 362 : 234);
    for (size_t i = 0; i < kPointers; ++i) {
      const bool forward = i < kPointers / 2;
      const bool toNeighbour = i == kPointers / 2 - 1 || i == kPointers / 2;
      const Vobu* neighbour = forward ? m_next : m_previous;
      const uint32_t pointer = NumberAt(table, 4 * i);
      const int64_t distance = pointer & kEndOfCell;
      // A pointer may stop at the end of the cell, but the one to a neighbour may do so only if
      // that neighbour is in another cell or missing.
      if (distance == kEndOfCell) {
        // Advanced content does not say which cell a VOBU is in.
        Expect(!toNeighbour || !InSameCell(neighbour) || m_vobu->pci.empty(),
               "a search pointer ends the cell too early");
        continue;
      }
      // This may be null, which the next check reports; the later ones must therefore test it
      // again.
      const Vobu* to = VobuAt(forward ? distance : -distance);
      Expect(InSameCell(to), "a search pointer does not land on a VOBU of its cell");
      Expect(!toNeighbour || to == neighbour, "a search pointer passes over the adjacent VOBU");
      Expect(!to || !to->hasVideo || (pointer & kTopBit), "a search pointer hides the video");
      Expect(!to || to->pci.empty() || to->hasVideo || !(pointer & kTopBit),
             "a search pointer promises video that is not there");
    }
  }

  void CheckSearchTimes() {
    constexpr int kHalfSeconds[] = {1,  2,  3,  4,  5,  6,  7,  8,   9,  10,
                                    11, 12, 13, 14, 15, 20, 60, 120, 240};
    // On a DVD this is 314, entry 20. Half a second forward is then at 310 and half a second back
    // at 322, with longer times further out on either side.
    const size_t next = (m_vobu->hdDvd ? 362 : 234) + 80;  // the pointer to the previous follows it
    for (size_t i = 0; i < std::size(kHalfSeconds); ++i) {
      const int64_t ticks = kHalfSeconds[i] * 45000;
      CheckSearchTime(NumberAt(m_vobu->dsi, next - 4 * (i + 1)), ticks);
      CheckSearchTime(NumberAt(m_vobu->dsi, next + 4 * (i + 2)), -ticks);
    }
  }

  /// Pointers are worked out in whole frames, and 30 of those pass for a second of NTSC.
  void CheckSearchTime(uint32_t pointer, int64_t ticks) {
    const int64_t distance = pointer & kEndOfCell;
    // The end-of-cell mark finds no VOBU and is passed over here; bad addresses are left to
    // CheckSearchPointers.
    const Vobu* to = VobuAt(ticks > 0 ? distance : -distance);
    if (!to || to->pci.empty()) return;
    const int64_t target = m_vobu->startPts + ticks;
    // One frame of 3600 ticks, plus a thousandth because 30 NTSC frames last 90090 ticks rather
    // than 90000. At two minutes that makes 3600 + 10800 = 14400.
    const int64_t slack = 3600 + std::abs(ticks) / 1000;
    Expect(to->startPts <= target + slack && target - slack < to->endPts,
           "a search pointer misses its time");
  }

  void CheckUnit(uint32_t distance, uint32_t sectors, const char* fault) {
    const Vobu* start = VobuAt(distance);
    // Both flag bits must be set in the VOBU where the unit starts, and the unit must end exactly
    // where another VOBU or the end of the set is.
    Expect(start && (start->dsi[32] & 0x60) == 0x60 && IsVobuBoundary(distance + sectors), fault);
  }

  void CheckInterleaving() {
    const ByteView dsi = m_vobu->dsi;
    if (dsi[32] & 0x40) {
      // The stored address is that of the unit's last sector, so one more gives what follows it: a
      // VOBU of another VOB or the end of the set.
      const uint32_t end = NumberAt(dsi, 34) + 1;
      const Vobu* after = VobuAt(end);
      Expect(IsVobuBoundary(end) && (!after || after->vobId != m_vobu->vobId), "wrong ILVU_EA");
      if (const uint32_t next = NumberAt(dsi, 38); next != 0xFFFFFFFF) {
        CheckUnit(next, NumberAt(dsi, 42, 2), "wrong NXT_ILVU_SA or NXT_ILVU_SZ");
        // Looked up again with a test for null, because a failure in CheckUnit does not end this
        // method.
        Expect(VobuAt(next) && VobuAt(next)->vobId == m_vobu->vobId, "the next unit is another's");
      }
    }
    for (size_t angle = 0; angle < 9; ++angle) {
      // An entry is six bytes: a four-byte distance, then a two-byte size in sectors.
      const size_t entry = (m_vobu->hdDvd ? 308 : 180) + 6 * angle;
      if (const uint32_t unit = NumberAt(dsi, entry); unit != 0 && unit != kNoAngle) {
        CheckUnit(unit, NumberAt(dsi, entry + 4, 2), "wrong SML_AGL_DSTA");
      }
      // Without a PCI the jump is taken as 0, which lands on this VOBU itself and so passes.
      const uint32_t jump = m_vobu->pci.empty() ? 0 : NumberAt(m_vobu->pci, 60 + 4 * angle);
      const int64_t distance = jump & ~kTopBit;
      // The mark for no angle has to be tested first, as its bits would otherwise be read as a
      // distance forward.
      Expect(jump == kNoAngle || VobuAt(jump & kTopBit ? -distance : distance),
             "wrong NSML_AGL_DSTA");
    }
  }

  const VobSet& m_set;
  const Vobu* m_vobu = nullptr;
  const Vobu* m_previous = nullptr;  // both in the same VOB
  const Vobu* m_next = nullptr;
  size_t m_faults = 0;
  std::string m_report;
};

}  // namespace

/// The path without its part number if it names a part of a title set, else the path itself.
std::string SetOfPath(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // The length test also makes the fixed positions read below valid.
  if (name.size() != std::string("VTS_01_1.VOB").size()) return path;
  const bool dvdPart = name.starts_with("VTS_") && name[7] != '0';
  const bool hdDvdPart = name.starts_with("HV") && (name[2] == 'T' || name[5] == 'T');
  // Six characters go: VTS_01_1.VOB and VTS_01_2.VOB both become VTS_01, while VTS_01_0.VOB keeps
  // its whole name and forms a set of its own.
  return dvdPart || hdDvdPart ? path.substr(0, path.size() - 6) : path;
}

std::string VobSet::Faults(bool deadlines) const {
  return Checker(*this).Run(deadlines) + (deadlines ? DecoderFaults(*this) : "");
}

std::string VobFaults(const std::string& folder, bool deadlines) {
  std::map<std::string, std::vector<std::string>> sets;
  for (const std::string& name : ListFiles(folder)) {
    if (!name.ends_with(".VOB") && !name.ends_with(".EVO")) continue;
    // Parts are joined in the order in which ListFiles gives them, and the sector numbers of the
    // set depend on that order.
    sets[SetOfPath(name)].push_back(folder + (folder.ends_with('/') ? "" : "/") + name);
  }
  std::string report = sets.empty() ? "no VOB or EVO file\n" : "";
  for (const auto& [name, paths] : sets) {
    // A malformed file makes the constructor throw, which ends the whole run rather than adding to
    // the report.
    const std::string faults = VobSet(paths).Faults(deadlines);
    if (!faults.empty()) report += name + ":\n" + faults;
  }
  return report;
}

}  // namespace orvalt::test
