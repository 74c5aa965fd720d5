#pragma once

#include <memory>
#include <span>

#include "engine/com/com_object.h"
#include "streams/container/stream_summary.h"

namespace orvalt {

class CByteSource;
class Demuxer;

/// Tells the engine's readers what the engine's own media streams are; a host's stream does not
/// answer it.
struct IMediaStreamKind : IUnknown {
  static constexpr IID kIids[] = {ParseGuid("e02d8007-8a79-42f6-8b1f-38e198aa29b8")};

  virtual HRESULT ORVALT_CALL GetStreamKind(ZMPEG_STREAM_KIND* kind) = 0;
  /// What its demultiplexer has found out so far; null when it has none.
  virtual const StreamSummary* ORVALT_CALL GetSummary() = 0;
};

/// The one way in which the engine reads source media: finds out what container a file, a list of
/// files or a host stream is, and delivers the elementary stream that a ZSTREAM_SELECTOR chooses.
/// It may be a member of its owner or be made by MakeCom.
class CMediaStream final : public ComObject<IMediaStream, IMediaStreamKind> {
 public:
  CMediaStream();
  ~CMediaStream() override;

  /// Opens `stream` when there is one and `count` is below 2, else `count` files (at least one),
  /// each name ended by its NUL. What was open is closed; after a failure nothing is open.
  [[nodiscard]] HRESULT Open(const char* names, IByteStream* stream, int selector, int count);
  [[nodiscard]] HRESULT OpenFile(const char* names, int selector, int count = 1) {
    return Open(names, nullptr, selector, count);
  }
  [[nodiscard]] HRESULT OpenStream(IByteStream* stream, int selector) {
    return Open(nullptr, stream, selector, 0);
  }
  void Close();

  /// The surveys opened from now on describe their audio streams in `audio`, which is not owned.
  void AttachAudioCheck(CAud_Check* audio) { m_summary.audio = audio; }

  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
  HRESULT ORVALT_CALL Rewind() override;
  HRESULT ORVALT_CALL GetProgress(uint32_t* percent) override;
  HRESULT ORVALT_CALL GetPts(uint32_t* pts, uint32_t* dts) override;
  HRESULT ORVALT_CALL GetLpcmHeader(LpcmHeaderInfo** header) override;
  HRESULT ORVALT_CALL GetPayloadSize(uint32_t* bytes) override;
  HRESULT ORVALT_CALL GetStreamKind(ZMPEG_STREAM_KIND* kind) override;
  const StreamSummary* ORVALT_CALL GetSummary() override {
    return m_demuxer ? &m_summary : nullptr;
  }
  /// Drops the rest of the current packet of a program stream.
  [[nodiscard]] HRESULT SkipPayload();

  bool IsOpen() const { return m_source != nullptr; }
  /// ZKIND_ELEMENTARY when the source is delivered unchanged: it then has no time stamps, and a
  /// large Read goes straight to the file.
  ZMPEG_STREAM_KIND StreamKind() const;
  bool IsCdxa() const;
  bool IsLpcmFromHost() const { return m_lpcmFromHost; }
  const StreamSummary& Summary() const { return m_summary; }

 private:
  [[nodiscard]] HRESULT ReadHostAttributes(IByteStream& stream);
  [[nodiscard]] HRESULT OpenDemultiplexer(CByteSource& source, IByteStream* stream, int selector);
  /// What Read and Rewind go to: the demultiplexer when there is one.
  CByteSource& Output() const;

  StreamSummary m_summary;
  bool m_lpcmFromHost = false;
  bool m_transport = false;
  std::unique_ptr<CByteSource> m_source;
  std::unique_ptr<Demuxer> m_demuxer;  // reads m_source; none when that is delivered unchanged
};

/// Reads from any media stream, the host's included; less than `buffer` holds only at the end.
[[nodiscard]] HRESULT ReadMedia(IMediaStream& stream, std::span<uint8_t> buffer, size_t* read);
/// Whether `stream` is known to deliver its source unchanged: it then has neither packets nor time
/// stamps, so that its bytes may be read in any amount, ahead of their use.
bool IsElementary(IMediaStream& stream);
/// What the demultiplexer of an engine's stream has found so far; null for any other.
const StreamSummary* SummaryOf(IMediaStream& stream);

}  // namespace orvalt
