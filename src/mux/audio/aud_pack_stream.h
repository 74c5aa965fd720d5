#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "mux/audio/audio_input.h"
#include "mux/file_join.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

struct AudioPackOptions {
  uint32_t startPts = 0;
  uint8_t streamNumber = 0;   // 0 to 7
  bool useSourcePts = false;  // follow the time stamps of a source program stream
  bool hdDvd = false;
  bool secondary = false;
  bool fixedSecondaryId = false;
};

struct AudioPackFlags {
  bool sync = false;  // a frame at or after the sync time begins in the pack
  bool stop = false;  // the pack ends with the frame that reaches the stop time
};

/// Cuts an elementary audio stream into packs and keeps their time. A class for each coding finds
/// the frames and says what stands between the PES header and them.
class CAudPackStream {
 public:
  /// `audioType` is a ZAUDIO_ code; any without a reader of its own is taken for linear PCM.
  static std::unique_ptr<CAudPackStream> Create(uint32_t audioType, IMediaStream* stream,
                                                const AudioPackOptions& options);
  virtual ~CAudPackStream() = default;

  /// The source is played `repeatCount` more times.
  [[nodiscard]] HRESULT Init(uint32_t repeatCount);
  /// A host can count up to 254 repeats; more stand for "until the video ends".
  void DropEndlessRepeats() {
    if (m_repeatsLeft >= UINT8_MAX) m_repeatsLeft = 0;
  }
  /// These three give S_FALSE at the end of the stream.
  [[nodiscard]] HRESULT BuildPack(PackSpan pack, AudioPackFlags* flags);
  [[nodiscard]] HRESULT SkipFrame();
  /// Takes the next frame out of the stream and leaves the time as it is.
  [[nodiscard]] HRESULT GetFrame(std::span<const uint8_t>* frame);

  uint32_t StartPts() const { return m_options.startPts; }
  /// Of the next frame to begin in a pack, and of the last one that did.
  uint32_t CurrentPts() const { return m_currentPts; }
  uint32_t LastFramePts() const { return m_lastFramePts; }
  uint32_t PtsOrigin() const { return m_ptsOrigin; }
  bool MaySkipLeadingFrames() const { return m_beforeFirstPack; }
  [[nodiscard]] HRESULT GetProgress(uint32_t* percent) {
    return m_input.Stream().GetProgress(percent);
  }

  void SetPtsOrigin(uint32_t origin) { m_ptsOrigin = origin; }
  /// Before the first pack: the stream starts so much later.
  void DelayStart(uint32_t ticks);
  /// Both hold until they are reached; 0 is none.
  void SetSyncTime(uint32_t pts) { m_syncPts = pts; }
  void SetStopTime(uint32_t pts) { m_stopPts = pts; }
  void MarkFirstPack() { m_firstPack = true; }
  /// Where the next file of a stream read from several begins on the VOB's clock.
  void AddJoin(const FileJoin& join);

 protected:
  /// How the frames of a stream go into packs.
  struct Packing {
    uint32_t frameTicks = 0;
    uint8_t streamId = kPrivateStream1Id;
    size_t subStreamHeaderBytes = 0;
    size_t maxPayloadBytes = kSectorBytes;
    size_t wholeFrameBytes = 0;  // when set, no frame begins in less room than this
    bool syncBeginsPack = false;
  };

  /// The audio in one pack.
  struct Payload {
    size_t bytes = 0;
    size_t firstFrameOffset = 0;  // where the first of `frames` begins
    uint32_t frames = 0;          // that begin in it
  };

  /// Of the part that WriteFramePointer writes.
  static constexpr size_t kFramePointerBytes = 4;

  /// `name` stands at the start of the reader's log lines.
  CAudPackStream(const char* name, IMediaStream* stream, const AudioPackOptions& options)
      : m_name(name), m_options(options), m_input(stream) {}

  /// Examines the rewound source, and marks where its frames start.
  [[nodiscard]] virtual HRESULT Prepare(Packing* packing) = 0;
  /// Replaces `frame` by the next one; S_FALSE at the end of the source.
  [[nodiscard]] virtual HRESULT ReadFrame(std::vector<uint8_t>& frame) = 0;
  virtual void WriteSubStreamHeader(FieldWriter& out, const Payload& payload) = 0;
  /// Sets the source at its first frame, at the start and for each repeat.
  [[nodiscard]] virtual HRESULT Restart() { return m_input.Restart(); }
  /// How long before its presentation the next frame to begin is decoded.
  virtual int64_t DecodeLeadTicks() const { return 0; }

  /// Stops following the source's time stamps; `why` ends the line that says so.
  void IgnoreSourcePts(const char* why);
  /// A source that is played more than once has no one time line. Each reader calls this once it
  /// has found the first frame, before it checks the frame's values.
  void IgnoreSourcePtsForRepeats();
  /// Reads a frame of fixed size, skipping bytes until its first four satisfy `isHeader`.
  [[nodiscard]] HRESULT ReadSyncedFrame(std::vector<uint8_t>& frame, size_t frameBytes,
                                        const std::function<bool(uint32_t)>& isHeader);
  /// Logs that the source ends with these bytes of a frame, if any, and gives S_FALSE.
  [[nodiscard]] HRESULT DropLastFrame(size_t bytes, const char* note = "") const;
  /// The sub-stream header of AC-3 and DTS, which also opens that of LPCM.
  static void WriteFramePointer(FieldWriter& out, uint8_t subStreamId, const Payload& payload,
                                size_t headerBytesAfter = 0);
  /// The id of this stream, given the ids of stream 0 as a main and as a secondary stream.
  uint8_t SubStreamId(uint8_t firstMainId, uint8_t firstSecondaryId) const;

  const char* m_name;
  AudioPackOptions m_options;
  AudioInput m_input;

 private:
  [[nodiscard]] HRESULT StartSourceClock();
  [[nodiscard]] HRESULT NextFrame();
  /// Drops the frames at the end of a file that run into the next one's, and starts that one at
  /// its own time.
  [[nodiscard]] HRESULT ReadJoinedFrame();
  [[nodiscard]] HRESULT ReadTimedFrame();
  /// Of the stream's parts, the one in which the frame just read begins: 0 for the first file.
  size_t PartOfFrame();
  /// Whether the frame just read, of the file `m_part`, runs so far into the next file's time that
  /// it is dropped.
  bool IsBeyondJoin() const;
  /// The frame just read begins file `part`, after `dropped` frames of the file before: moves the
  /// time on to that file's own start, if it is known and later.
  void EnterPart(size_t part, uint32_t dropped);

  [[nodiscard]] HRESULT GetSourcePts(uint32_t* pts);
  void FollowSourcePts(uint32_t sourcePts);
  /// Fills `room` after the `payload` gathered so far.
  [[nodiscard]] HRESULT Gather(std::span<uint8_t> room, Payload* payload, AudioPackFlags* flags,
                               bool mayBeginFrames);
  bool MayBeginFrame(const Payload& payload, size_t roomBytes) const;
  bool HoldsSyncFrame(const Payload& payload) const;
  void AdvanceOneFrame();
  PesHeader NextPesHeader() const;

  Packing m_packing;
  uint32_t m_repeatsLeft = 0;
  std::vector<uint8_t> m_frame;
  std::span<const uint8_t> m_unpacked;  // the end of m_frame, whose start is in an earlier pack
  bool m_ended = false;

  uint32_t m_currentPts = 0;
  uint32_t m_nextFramePts = 0;
  uint32_t m_lastFramePts = 0;
  uint32_t m_ptsOrigin = 0;
  uint32_t m_syncPts = 0;
  uint32_t m_stopPts = 0;
  bool m_stopPending = false;
  bool m_firstPack = true;
  bool m_beforeFirstPack = true;

  uint32_t m_lastSourcePts = 0;
  uint32_t m_sourcePtsOffset = 0;  // modulo 2^32

  // A stream read from the files of the main video. `m_part` counts the files from 0; the two
  // tables follow the summary's parts, which begin with the second file, so that [m_part] is the
  // start of the file after the current one.
  bool m_joinsApply = false;  // a source played more than once has no one time line
  size_t m_part = 0;          // the file of the frame just read
  std::vector<std::optional<uint32_t>> m_partStarts;     // on our clock, as AddJoin gives them
  std::vector<std::optional<uint32_t>> m_partSourcePts;  // of their first frames, on their own
  uint32_t m_firstFramePts = 0;  // of the first frame that begins in the pack being gathered
  bool m_timeJumped = false;     // the frame just read starts a file at a time of its own
  bool m_frameHeld = false;      // that frame, read but left for the next pack
};

}  // namespace orvalt
