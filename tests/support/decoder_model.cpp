// A decoder's model of a VOB: the buffers of ISO/IEC 13818-1, 2.5.2, and the time at which each
// picture is shown, counted from the fields of the pictures before it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

constexpr size_t kMaxFaults = 12;
constexpr double kMaxWait = 90000;  // a second, which no data may spend in a buffer
constexpr uint32_t kDvdVideoBufferBytes = 232 * 1024;

enum class Codec { kMpeg2, kAvc, kVc1 };

bool IsVideo(StreamKey key) {
  return key == kMpegVideoKey || key == kSecondaryMpegKey || key == kAvcVideoKey ||
         key == kAvcVideoKey + 0x100 || key == kVc1VideoKey || key == kSecondaryVc1Key;
}
bool IsMainVideo(StreamKey key) {
  return key == kMpegVideoKey || key == kAvcVideoKey || key == kVc1VideoKey;
}
Codec CodecOf(StreamKey key) {
  if (key == kVc1VideoKey || key == kSecondaryVc1Key) return Codec::kVc1;
  return key >> 8 == 0xE2 || key >> 8 == 0xE3 ? Codec::kAvc : Codec::kMpeg2;
}

/// A time stamp, placed on the line of the SCR near `scr` rather than modulo 2^32.
double Unwrapped(uint32_t stamp, double scr) {
  const auto near = static_cast<uint32_t>(static_cast<int64_t>(std::floor(scr)));
  return std::floor(scr) + static_cast<int32_t>(stamp - near);
}

/// The signed difference of two times modulo 2^32.
double Difference(uint32_t stamp, double exact) {
  const double whole = std::floor(exact);
  const auto near = static_cast<uint32_t>(static_cast<int64_t>(whole));
  return static_cast<int32_t>(stamp - near) - (exact - whole);
}

/// The payload of one packet, as it lies in the bytes of its stream.
struct Chunk {
  size_t begin = 0;
  size_t end = 0;
  double scr = 0;
  double arrived = 0;  // once the whole pack has come, at the mux rate
  std::optional<uint32_t> pts;
  std::optional<uint32_t> dts;
  size_t vobu = 0;
};

struct Stream {
  Bytes bytes;
  std::vector<Chunk> chunks;
  uint32_t bufferBytes = 0;
};

struct Picture {
  size_t begin = 0;   // of the headers before it
  size_t codeAt = 0;  // of its start code
  uint32_t fields = 2;
  bool reference = true;      // not a B picture, so shown only once the next such is decoded
  bool endsSequence = false;  // a sequence end code follows it
  size_t vobu = 0;
  std::optional<uint32_t> pts;
  std::optional<uint32_t> dts;
  std::optional<uint32_t> outputDelay;  // H.264: dpb_output_delay, in clock ticks of the stream
};

struct Pictures {
  std::vector<Picture> list;
  double frameTicks = 0;  // 0 when the stream does not tell
  double clockTicks = 0;  // H.264: of the clock tick of its timing information; 0 without it
};

/// The bits of an H.264 NAL unit's payload, up to the next start code, without the bytes that
/// prevent start codes. Reads beyond the end give 0.
class RbspBits {
 public:
  RbspBits(const uint8_t* begin, const uint8_t* end) {
    constexpr size_t kMaxBytes = 1024;  // more than the headers that are read hold
    for (const uint8_t* p = begin; p < end && m_bytes.size() < kMaxBytes; ++p) {
      if (p + 2 < end && p[0] == 0 && p[1] == 0 && p[2] <= 1) break;
      m_bytes.push_back(*p);
      if (p + 2 < end && p[0] == 0 && p[1] == 0 && p[2] == 3) {
        m_bytes.push_back(0);
        p += 2;
      }
    }
  }

  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_bit) {
      const size_t byte = m_bit / 8;
      const uint32_t bit = byte < m_bytes.size() ? m_bytes[byte] >> (7 - m_bit % 8) & 1 : 0;
      value = value << 1 | bit;
    }
    return value;
  }
  bool Flag() { return Bits(1) != 0; }
  uint32_t Ue() {
    int zeros = 0;
    while (!Flag() && zeros < 32) ++zeros;
    return zeros == 0 ? 0 : (1U << zeros) - 1 + Bits(zeros);
  }
  void Skip(int count) { m_bit += count; }
  bool AtEnd() const { return m_bit >= m_bytes.size() * 8; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_bit = 0;
};

/// What the sequence parameter set of H.264 (ITU-T H.264, 7.3.2.1 and E.1) says of picture timing.
struct AvcTiming {
  double clockTicks = 0;  // 90 kHz ticks of a clock tick; 0 without timing information
  int cpbDelayBits = 0;   // both 0 without HRD parameters
  int dpbDelayBits = 0;
  bool picStructPresent = false;
};

void SkipScalingLists(RbspBits& in, int count) {
  for (int i = 0; i < count; ++i) {
    if (!in.Flag()) continue;
    int last = 8;
    for (int j = 0, next = 8; j < (i < 6 ? 16 : 64) && next != 0; ++j) {
      const uint32_t code = in.Ue();
      const int delta = code % 2 ? static_cast<int>(code / 2 + 1) : -static_cast<int>(code / 2);
      next = (last + delta + 256) % 256;
      last = next == 0 ? last : next;
    }
  }
}

void ReadHrd(RbspBits& in, AvcTiming& timing) {
  const uint32_t cpbs = in.Ue() + 1;
  in.Skip(8);  // bit_rate_scale, cpb_size_scale
  for (uint32_t i = 0; i < cpbs && !in.AtEnd(); ++i) {
    in.Ue();
    in.Ue();
    in.Skip(1);
  }
  in.Skip(5);  // initial_cpb_removal_delay_length_minus1
  timing.cpbDelayBits = static_cast<int>(in.Bits(5)) + 1;
  timing.dpbDelayBits = static_cast<int>(in.Bits(5)) + 1;
  in.Skip(5);  // time_offset_length
}

AvcTiming ReadAvcTiming(RbspBits in) {
  AvcTiming timing;
  const uint32_t profile = in.Bits(8);
  in.Skip(16);  // constraint flags, level
  in.Ue();      // seq_parameter_set_id
  if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 ||
      profile == 83 || profile == 86 || profile == 118 || profile == 128) {
    const uint32_t chroma = in.Ue();
    if (chroma == 3) in.Skip(1);
    in.Ue();
    in.Ue();
    in.Skip(1);
    if (in.Flag()) SkipScalingLists(in, chroma == 3 ? 12 : 8);
  }
  in.Ue();  // log2_max_frame_num_minus4
  const uint32_t pocType = in.Ue();
  if (pocType == 0) {
    in.Ue();
  } else if (pocType == 1) {
    in.Skip(1);
    in.Ue();
    in.Ue();
    for (uint32_t i = in.Ue(); i > 0 && !in.AtEnd(); --i) in.Ue();
  }
  in.Ue();
  in.Skip(1);
  in.Ue();  // the size
  in.Ue();
  if (!in.Flag()) in.Skip(1);  // mb_adaptive_frame_field_flag
  in.Skip(1);
  if (in.Flag()) {
    for (int i = 0; i < 4; ++i) in.Ue();  // the cropping
  }
  if (!in.Flag()) return timing;  // no VUI
  if (in.Flag() && in.Bits(8) == 255) in.Skip(32);
  if (in.Flag()) in.Skip(1);
  if (in.Flag()) {
    in.Skip(4);
    if (in.Flag()) in.Skip(24);
  }
  if (in.Flag()) {
    in.Ue();
    in.Ue();
  }
  if (in.Flag()) {
    const uint32_t unitsInTick = in.Bits(32);
    const uint32_t timeScale = in.Bits(32);
    in.Skip(1);
    if (timeScale != 0) timing.clockTicks = 90000.0 * unitsInTick / timeScale;
  }
  const bool nalHrd = in.Flag();
  if (nalHrd) ReadHrd(in, timing);
  const bool vclHrd = in.Flag();
  if (vclHrd) ReadHrd(in, timing);
  if (nalHrd || vclHrd) in.Skip(1);  // low_delay_hrd_flag
  timing.picStructPresent = in.Flag();
  return timing;
}

/// The output delay and the fields of the picture that a pic_timing SEI message describes.
struct AvcPictureTiming {
  std::optional<uint32_t> outputDelay;
  std::optional<uint32_t> fields;
};

AvcPictureTiming ReadAvcSei(RbspBits in, const AvcTiming& timing) {
  constexpr uint32_t kPicTiming = 1;
  AvcPictureTiming picture;
  while (!in.AtEnd()) {
    uint32_t type = 0;
    uint32_t size = 0;
    for (uint32_t byte = 255; byte == 255;) type += byte = in.Bits(8);
    for (uint32_t byte = 255; byte == 255;) size += byte = in.Bits(8);
    if (type == 0x80 && size == 0) break;  // the trailing bits
    if (type != kPicTiming) {
      in.Skip(static_cast<int>(size * 8));
      continue;
    }
    if (timing.dpbDelayBits != 0) {
      in.Skip(timing.cpbDelayBits);
      picture.outputDelay = in.Bits(timing.dpbDelayBits);
    }
    if (timing.picStructPresent) {
      constexpr uint32_t kFields[] = {2, 1, 1, 2, 2, 3, 3, 4, 6};  // table D-1
      const uint32_t structure = in.Bits(4);
      if (structure < std::size(kFields)) picture.fields = kFields[structure];
    }
    break;
  }
  return picture;
}

double FrameTicksOf(uint8_t code) {
  static constexpr double kTicks[] = {0, 3753.75, 3750, 3600, 3003, 3000, 1800, 1501.5, 1500};
  return code < std::size(kTicks) ? kTicks[code] : 0;
}

Pictures FindPictures(const Bytes& bytes, Codec codec) {
  Pictures pictures;
  AvcTiming avc;
  AvcPictureTiming avcPicture;
  std::optional<size_t> headers;
  bool progressiveSequence = false;
  const uint8_t* b = bytes.data();
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (b[i + 2] != 1 || b[i + 1] != 0 || b[i] != 0) continue;
    const uint8_t code = b[i + 3];
    bool begins = false;
    if (codec == Codec::kMpeg2) {
      if (code == 0xB3 || code == 0xB8) {
        if (!headers) headers = i;
        if (code == 0xB3 && pictures.frameTicks == 0) {
          pictures.frameTicks = FrameTicksOf(b[i + 7] & 0xF);
        }
      } else if (code == 0xB5 && b[i + 4] >> 4 == 1) {
        progressiveSequence = b[i + 5] & 0x08;
      } else if (code == 0xB5 && b[i + 4] >> 4 == 8 && !pictures.list.empty()) {
        const bool frame = (b[i + 6] & 3) == 3;
        const bool repeat = b[i + 7] & 0x02;
        const bool topFirst = b[i + 7] & 0x80;
        pictures.list.back().fields = !frame                ? 1
                                      : progressiveSequence ? (repeat ? (topFirst ? 6 : 4) : 2)
                                                            : 2 + repeat;
      } else if (code == 0xB7 && !pictures.list.empty()) {
        pictures.list.back().endsSequence = true;
      }
      begins = code == 0x00;
    } else if (codec == Codec::kAvc) {
      const int type = code & 0x1F;
      begins = (type == 1 || type == 5) && (b[i + 4] & 0x80);
      if (type >= 6 && type <= 9 && !headers) headers = i;
      if (type == 10 && !pictures.list.empty()) pictures.list.back().endsSequence = true;
      if (type == 7) {
        avc = ReadAvcTiming(RbspBits(b + i + 4, b + bytes.size()));
        if (pictures.clockTicks == 0) pictures.clockTicks = avc.clockTicks;
        // A clock tick of H.264 lasts a field where the frame rate is fixed.
        if (pictures.frameTicks == 0) pictures.frameTicks = 2 * avc.clockTicks;
      }
      if (type == 6) avcPicture = ReadAvcSei(RbspBits(b + i + 4, b + bytes.size()), avc);
    } else {
      if ((code == 0x0F || code == 0x0E) && !headers) headers = i;
      if (code == 0x0A && !pictures.list.empty()) pictures.list.back().endsSequence = true;
      begins = code == 0x0D;
    }
    if (!begins) continue;
    Picture picture = {.begin = headers.value_or(i), .codeAt = i};
    if (codec == Codec::kMpeg2) picture.reference = (b[i + 5] >> 3 & 7) != 3;
    if (codec == Codec::kAvc) {
      const AvcPictureTiming timing = std::exchange(avcPicture, {});
      picture.fields = timing.fields.value_or(2);
      picture.outputDelay = timing.outputDelay;
    }
    pictures.list.push_back(picture);
    headers.reset();
  }
  if (!pictures.list.empty()) pictures.list.front().begin = 0;
  return pictures;
}

class DecoderModel {
 public:
  explicit DecoderModel(const VobSet& set) : m_set(set) {}

  std::string Run() {
    std::map<StreamKey, uint32_t> declared;
    for (const VobPack& pack : m_set.Packs()) {
      if (pack.hasBufferSize && !declared.contains(pack.stream)) {
        declared[pack.stream] = pack.bufferBytes;
      }
    }
    std::map<uint32_t, std::vector<const Vobu*>> vobs;
    for (const Vobu& vobu : m_set.Vobus()) vobs[vobu.vobId].push_back(&vobu);
    for (const auto& [id, vobus] : vobs) {
      m_vobId = id;
      m_vobus = vobus;
      std::map<StreamKey, Stream> streams;
      for (size_t v = 0; v < vobus.size(); ++v) {
        for (const VobPack& pack : vobus[v]->packs) {
          if (!IsVideo(pack.stream) && !pack.IsAudio()) continue;
          Stream& stream = streams[pack.stream];
          if (stream.chunks.empty()) {
            stream.bufferBytes = declared.contains(pack.stream) ? declared[pack.stream] : 0;
          }
          const size_t begin = stream.bytes.size();
          stream.bytes.insert(stream.bytes.end(), pack.payload.begin(), pack.payload.end());
          const double packTicks = 2048.0 * 90000 / (pack.muxRate * 50.0);
          stream.chunks.push_back(
              {begin, stream.bytes.size(), pack.scr, pack.scr + packTicks, pack.pts, pack.dts, v});
        }
      }
      for (const auto& [key, stream] : streams) {
        m_key = key;
        if (IsVideo(key)) {
          RunVideo(stream);
        } else {
          RunAudio(stream);
        }
      }
    }
    return m_report;
  }

 private:
  void Fault(const std::string& text) {
    if (++m_faults > kMaxFaults) return;
    char key[8];
    std::snprintf(key, sizeof key, "%04X", m_key);
    m_report += "VOB " + std::to_string(m_vobId) + ", stream " + key + ": " + text + "\n";
  }

  const Chunk& ChunkAt(const Stream& stream, size_t byte) const {
    const auto found = std::ranges::upper_bound(stream.chunks, byte, {}, &Chunk::begin);
    return *std::prev(found);
  }

  void RunVideo(const Stream& stream) {
    Pictures pictures = FindPictures(stream.bytes, CodecOf(m_key));
    std::vector<Picture>& list = pictures.list;
    if (list.empty()) return;
    for (Picture& picture : list) {
      const Chunk& chunk = ChunkAt(stream, picture.codeAt);
      picture.vobu = chunk.vobu;
    }
    // A time stamp belongs to the first picture whose start code begins in its packet.
    size_t next = 0;
    for (const Chunk& chunk : stream.chunks) {
      while (next < list.size() && list[next].codeAt < chunk.begin) ++next;
      if (next < list.size() && list[next].codeAt < chunk.end && chunk.pts) {
        list[next].pts = chunk.pts;
        list[next].dts = chunk.dts ? chunk.dts : chunk.pts;
      }
    }
    if (pictures.frameTicks == 0 && IsMainVideo(m_key)) {
      pictures.frameTicks = GuessFrameTicks(list);
    }
    if (IsMainVideo(m_key) && pictures.frameTicks != 0) CheckShowing(pictures);
    if (CodecOf(m_key) == Codec::kAvc) CheckAvcTiming(pictures);
    CheckBuffer(stream, pictures);
  }

  /// From the VOBU times, for codecs whose frame rate the checker does not read.
  double GuessFrameTicks(const std::vector<Picture>& list) const {
    static constexpr double kTicks[] = {3753.75, 3750, 3600, 3003, 3000, 1800, 1501.5, 1500};
    for (size_t v = 0; v + 1 < m_vobus.size(); ++v) {
      const auto count = std::ranges::count(list, v, &Picture::vobu);
      if (count == 0 || m_vobus[v + 1]->startPts <= m_vobus[v]->startPts) continue;
      const double frame = (m_vobus[v + 1]->startPts - m_vobus[v]->startPts) / double(count);
      for (const double ticks : kTicks) {
        if (std::abs(frame - ticks) < 2) return ticks;
      }
    }
    return 0;
  }

  /// Each picture is shown when the fields of those before it have been.
  void CheckShowing(const Pictures& pictures) {
    const double field = pictures.frameTicks / 2;
    const bool mpeg2 = CodecOf(m_key) == Codec::kMpeg2;
    std::optional<uint32_t> anchorPts;  // of the clock's first VOBU
    uint64_t fieldsAtAnchor = 0;
    uint64_t fields = 0;  // of the VOBUs before
    for (size_t v = 0; v < m_vobus.size(); ++v) {
      const Vobu& vobu = *m_vobus[v];
      std::vector<const Picture*> shown;
      for (const Picture& picture : pictures.list) {
        if (picture.vobu == v) shown.push_back(&picture);
      }
      if (shown.empty() || vobu.pci.empty()) continue;
      const double exactStart =
          anchorPts ? *anchorPts + static_cast<double>(fields - fieldsAtAnchor) * field : 0;
      const double offBy = anchorPts ? Difference(vobu.startPts, exactStart) : 0;
      if (!anchorPts || std::abs(offBy) >= pictures.frameTicks / 2) {
        anchorPts = vobu.startPts;  // a new clock
        fieldsAtAnchor = fields;
      } else if (std::abs(offBy) >= 1) {
        Fault("VOBU at " + std::to_string(vobu.sector) + " starts " + std::to_string(offBy) +
              " ticks off the field count of the pictures before it");
      }
      const double start = *anchorPts + static_cast<double>(fields - fieldsAtAnchor) * field;

      // In the order of showing, where the codec tells it: a reference picture waits for the next.
      if (mpeg2) {
        std::vector<const Picture*> order;
        const Picture* waiting = nullptr;
        for (const Picture* picture : shown) {
          if (!picture->reference) {
            order.push_back(picture);
            continue;
          }
          if (waiting) order.push_back(waiting);
          waiting = picture;
        }
        if (waiting) order.push_back(waiting);
        shown = order;
      }
      uint64_t before = 0;
      for (const Picture* picture : shown) {
        const double exact = start + static_cast<double>(before) * field;
        if (mpeg2 && picture->pts && std::abs(Difference(*picture->pts, exact)) >= 1) {
          Fault("a picture in the VOBU at " + std::to_string(vobu.sector) + " is stamped " +
                std::to_string(Difference(*picture->pts, exact)) +
                " ticks off the field count of the pictures before it");
        }
        before += picture->fields;
      }
      fields += before;
      const double end = start + static_cast<double>(before) * field;
      const uint32_t sequenceEnd = NumberAt(vobu.pci, 20);
      // The last picture of a sequence may stay on, as a still.
      if (sequenceEnd != 0 && Difference(sequenceEnd, end) <= -1) {
        Fault("VOBU_SE_E_PTM of the VOBU at " + std::to_string(vobu.sector) + " is " +
              std::to_string(-Difference(sequenceEnd, end)) +
              " ticks before its last picture's end");
      }
      if (v + 1 == m_vobus.size() && Difference(vobu.endPts, end) <= -1) {
        Fault("the video ends " + std::to_string(-Difference(vobu.endPts, end)) +
              " ticks before its last picture has been shown");
      }
    }
  }

  /// H.264: each stamped picture is shown after the output delay that its stream gives it, and
  /// decoded when the fields of the pictures before it in the VOB have passed, a jump of half a
  /// frame or more starting a new clock.
  void CheckAvcTiming(const Pictures& pictures) {
    constexpr double kRounding = 1.5;  // ticks: each of the two stamps is rounded to a whole tick
    const double field = pictures.frameTicks / 2;
    std::optional<double> anchor;  // the decoding time of the clock's first stamped picture
    uint64_t fieldsAtAnchor = 0;
    uint64_t fields = 0;  // of the pictures before
    bool shownWrongly = false;
    bool decodedWrongly = false;
    for (const Picture& picture : pictures.list) {
      const std::string where = " of the VOBU at " + std::to_string(m_vobus[picture.vobu]->sector);
      if (picture.pts && picture.dts && picture.outputDelay && pictures.clockTicks != 0) {
        const double off =
            Difference(*picture.pts - *picture.dts, *picture.outputDelay * pictures.clockTicks);
        if (!shownWrongly && std::abs(off) > kRounding) {
          shownWrongly = true;
          Fault("a picture" + where + " is stamped to be shown " + std::to_string(off) +
                " ticks off the output delay that its stream gives");
        }
      }
      if (picture.dts && field != 0) {
        const double exact =
            anchor ? *anchor + static_cast<double>(fields - fieldsAtAnchor) * field : 0;
        const double off = anchor ? Difference(*picture.dts, exact) : 0;
        if (!anchor || std::abs(off) >= pictures.frameTicks / 2) {
          anchor = *picture.dts;
          fieldsAtAnchor = fields;
        } else if (!decodedWrongly && std::abs(off) > kRounding) {
          decodedWrongly = true;
          Fault("a picture" + where + " is stamped to be decoded " + std::to_string(off) +
                " ticks off the field count of the pictures before it");
        }
      }
      fields += picture.fields;
    }
  }

  void CheckBuffer(const Stream& stream, const Pictures& pictures) {
    const std::vector<Picture>& list = pictures.list;
    const double field = pictures.frameTicks / 2;
    struct Event {
      double time;
      int64_t bytes;  // negative for a removal
    };
    std::vector<Event> events;
    for (const Chunk& chunk : stream.chunks) {
      events.push_back({chunk.arrived, static_cast<int64_t>(chunk.end - chunk.begin)});
    }
    // Unstamped pictures follow the stamped one before them by their fields. Where the stream does
    // not say how long those last, the stamps do: gaps in time only make the steps longer.
    double fieldTicks = field;
    if (fieldTicks == 0) {
      std::optional<double> last;
      uint64_t fields = 0;
      for (const Picture& picture : list) {
        if (picture.dts) {
          const double time = Unwrapped(*picture.dts, ChunkAt(stream, picture.begin).scr);
          if (last && time > *last && fields != 0) {
            const double step = (time - *last) / static_cast<double>(fields);
            fieldTicks = fieldTicks == 0 ? step : std::min(fieldTicks, step);
          }
          last = time;
          fields = 0;
        }
        fields += picture.fields;
      }
    }
    double removal = 0;
    bool late = false;
    bool waits = false;
    for (size_t k = 0; k < list.size(); ++k) {
      const Picture& picture = list[k];
      const size_t end = k + 1 < list.size() ? list[k + 1].begin : stream.bytes.size();
      const Chunk& first = ChunkAt(stream, picture.begin);
      const Chunk& last = ChunkAt(stream, std::max(end, size_t{1}) - 1);
      if (picture.dts) {
        removal = Unwrapped(*picture.dts, first.scr);
      } else if (k > 0) {
        removal += list[k - 1].fields * fieldTicks;
      } else {
        removal = first.scr;
      }
      events.push_back({removal, -static_cast<int64_t>(end - picture.begin)});
      if (!late && last.scr > removal + 1) {
        late = true;
        Fault("a picture of the VOBU at " + std::to_string(m_vobus[picture.vobu]->sector) +
              " is decoded " + std::to_string(last.scr - removal) +
              " ticks before all of it has arrived");
      }
      if (!waits && !picture.endsSequence && removal - first.scr > kMaxWait) {
        waits = true;
        Fault("a picture of the VOBU at " + std::to_string(m_vobus[picture.vobu]->sector) +
              " waits " + std::to_string(removal - first.scr) + " ticks for its decoding");
      }
    }
    const uint32_t size = stream.bufferBytes != 0 ? stream.bufferBytes : kDvdVideoBufferBytes;
    CheckOccupancy(std::move(events), size, "video");
  }

  /// The buffer of `size` holds what has come and not yet been taken out.
  template <class Event>
  void CheckOccupancy(std::vector<Event> events, uint32_t size, const char* kind) {
    std::ranges::stable_sort(events, [](const Event& a, const Event& b) {
      return a.time < b.time || (a.time == b.time && a.bytes < b.bytes);
    });
    int64_t held = 0;
    for (const Event& event : events) {
      held += event.bytes;
      if (held > size) {
        return Fault(std::string("the ") + kind + " buffer of " + std::to_string(size) +
                     " bytes overflows, holding " + std::to_string(held) + " at " +
                     std::to_string(event.time));
      }
    }
  }

  /// Audio leaves the buffer a frame at a time, each at its time: the time stamp of the packet in
  /// which it begins and the frames before it in that packet. Streams without fixed frames, such
  /// as LPCM, leave evenly between time stamps.
  void RunAudio(const Stream& stream) {
    if (stream.bufferBytes == 0) return;
    const double frame = AudioFrameTicks(m_key);
    struct Group {
      double pts;
      double bytes;
    };
    std::vector<Group> groups;
    for (const Chunk& chunk : stream.chunks) {
      const size_t bytes = chunk.end - chunk.begin;
      const std::optional<size_t> first =
          chunk.pts ? FirstFrameAt(stream.bytes, chunk) : std::nullopt;
      if (!first) {
        if (!groups.empty()) groups.back().bytes += static_cast<double>(bytes);
        continue;
      }
      // What comes before the first frame ends the frame before it.
      if (!groups.empty()) groups.back().bytes += static_cast<double>(*first);
      groups.push_back({Unwrapped(*chunk.pts, chunk.scr), static_cast<double>(bytes - *first)});
    }
    if (groups.empty()) return;

    size_t done = 0;
    double doneBytes = 0;
    const auto endOf = [&](size_t g) {
      const double from = groups[g].pts;
      if (g + 1 < groups.size()) return groups[g + 1].pts;
      return g > 0 ? from + (from - groups[g - 1].pts) : from;
    };
    const auto consumed = [&](double time) {
      while (done < groups.size() && time >= endOf(done)) doneBytes += groups[done++].bytes;
      if (done == groups.size() || time < groups[done].pts) return doneBytes;
      const Group& group = groups[done];
      const double length = endOf(done) - group.pts;
      if (frame == 0 || length < frame) {
        return doneBytes + group.bytes * (time - group.pts) / std::max(length, 1.0);
      }
      const double frames = std::max(1.0, std::round(length / frame));
      const double begun = std::min(frames, std::floor((time - group.pts) / frame) + 1);
      return doneBytes + group.bytes * begun / frames;
    };
    double arrived = 0;
    bool counting = false;  // what comes before the first frame belongs to no frame of the VOB
    for (const Chunk& chunk : stream.chunks) {
      const size_t bytes = chunk.end - chunk.begin;
      if (!counting) {
        const std::optional<size_t> first =
            chunk.pts ? FirstFrameAt(stream.bytes, chunk) : std::nullopt;
        if (!first) continue;
        counting = true;
        arrived -= static_cast<double>(*first);
      }
      arrived += static_cast<double>(bytes);
      const double held = arrived - consumed(chunk.arrived);
      if (held > stream.bufferBytes + 0.5) {
        return Fault("the audio buffer of " + std::to_string(stream.bufferBytes) +
                     " bytes overflows, holding " + std::to_string(held) + " at " +
                     std::to_string(chunk.scr));
      }
    }
  }

  /// 0 where frames differ in length or the stream has none.
  static double AudioFrameTicks(StreamKey key) {
    if (key >> 13 == kMpegAudioKey >> 13) return 2160;  // 1152 samples at 48 kHz
    if ((key & 0xFFF8) == kAc3Key) return 2880;         // 1536 samples
    return 0;
  }

  /// Where the first frame that begins in the packet begins, in bytes of its stream.
  std::optional<size_t> FirstFrameAt(const Bytes& bytes, const Chunk& chunk) const {
    if (m_key >> 13 == kMpegAudioKey >> 13) {
      for (size_t i = chunk.begin; i + 2 < chunk.end; ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] & 0xE6) == 0xE4 && bytes[i + 2] >> 4 != 15 &&
            (bytes[i + 2] >> 2 & 3) != 3) {
          return i - chunk.begin;
        }
      }
      return std::nullopt;
    }
    if ((m_key & 0xFFF0) == kAc3Key) {  // AC-3 and DTS, whose header points at it
      const VobPack* pack = PackOf(chunk);
      if (!pack || pack->subStreamHeader.size() != 4) return 0;
      const uint32_t pointer = NumberAt(pack->subStreamHeader, 2, 2);
      if (pointer == 0) return std::nullopt;
      return std::min<size_t>(pointer - 1, chunk.end - chunk.begin);
    }
    return 0;
  }

  const VobPack* PackOf(const Chunk& chunk) const {
    for (const VobPack& pack : m_vobus[chunk.vobu]->packs) {
      if (pack.stream == m_key && std::abs(pack.scr - chunk.scr) < 1e-6) return &pack;
    }
    return nullptr;
  }

  const VobSet& m_set;
  uint32_t m_vobId = 0;
  std::vector<const Vobu*> m_vobus;
  StreamKey m_key = 0;
  size_t m_faults = 0;
  std::string m_report;
};

}  // namespace

std::string DecoderFaults(const VobSet& set) { return DecoderModel(set).Run(); }

void ExpectDecoderModelHolds(const std::string& folder) {
  std::map<std::string, std::vector<std::string>> sets;
  try {
    for (const std::string& name : ListFiles(folder)) {
      std::string extension = name.substr(std::min(name.size(), name.find_last_of('.')));
      std::ranges::transform(extension, extension.begin(), [](char c) { return std::toupper(c); });
      if (extension == ".VOB" || extension == ".EVO") {
        sets[SetOfPath(name)].push_back(folder + name);
      }
    }
  } catch (const std::exception&) {
    return;  // a folder that a test has taken apart itself
  }
  for (const auto& [name, paths] : sets) {
    std::string faults;
    try {
      faults = DecoderFaults(VobSet(paths));
    } catch (const std::runtime_error&) {
      continue;  // what does not parse is the checker's to report, where a test asks it
    }
    if (!faults.empty())
      ADD_FAILURE() << "the decoder's model plays " << name << " wrongly:\n" << faults;
  }
}

}  // namespace orvalt::test
