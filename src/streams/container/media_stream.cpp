/*
 * Opens source media by trying containers in turn and delivers either the bytes of the source or
 * one stream taken out of it. Open first picks a byte source, then probes for a transport stream,
 * asks a host stream for its attributes, rules out raw audio and last tries a program stream.
 * Whichever demultiplexer is found reads from the byte source and reports into the shared summary;
 * without one, reads go to the source itself. The free functions at the end work on any media
 * stream, the engine's own or a host's.
 */
#include "streams/container/media_stream.h"

#include "engine/io/byte_stream.h"
#include "streams/audio/ac3.h"
#include "streams/audio/dts.h"
#include "streams/audio/mlp.h"
#include "streams/audio/pcm.h"
#include "streams/container/avi_source.h"
#include "streams/container/cdxa_source.h"
#include "streams/container/program_demuxer.h"
#include "streams/container/ts_source.h"

namespace orvalt {
namespace {

/// What GetPayloadSize gives for a source without packets.
constexpr uint32_t kRawPayloadBytes = 2048;

template <class Source, class... Arguments>
HRESULT OpenAs(std::unique_ptr<CByteSource>* out, Arguments&&... arguments) {
  auto source = std::make_unique<Source>();
  // `out` is set only on success, so a failed attempt leaves nothing behind for the next type
  // tried.
  RETURN_IF_FAILED(source->Open(arguments...));
  *out = std::move(source);
  return S_OK;
}

HRESULT OpenSource(const char* names, IByteStream* stream, int count,
                   std::unique_ptr<CByteSource>* source) {
  ComPtr<IByteStream> bytes = count < 2 ? stream : nullptr;
  if (!bytes && !names) return E_POINTER;
  if (count >= 2) return OpenAs<CFileListSource>(source, names, count);
  if (!bytes) RETURN_IF_FAILED(CreateFileStream(names, bytes.Put()));
  // Only ORV_E_FORMAT leads on to the second attempt, which accepts any source that is not empty.
  // Other failures, such as a read error, are returned at once.
  const HRESULT result = OpenAs<CAviSource>(source, *bytes);
  return result == ORV_E_FORMAT ? OpenAs<CCdxaSource>(source, *bytes) : result;
}

/// Audio may hold a pack start code by chance, so a known signature rules a multiplex out.
HRESULT IsRawAudio(CByteSource& source, bool* rawAudio) {
  constexpr uint16_t kMpegLayer1Or2Sync = 0xFFFC;
  // Zeroed, so that a file shorter than 20 bytes is compared with zeros after its end.
  std::array<uint8_t, 20> head = {};
  size_t read = 0;
  // The transport probe has used the source before, so the signature must be read from the start
  // again.
  RETURN_IF_FAILED(source.Rewind());
  RETURN_IF_FAILED(source.Read(head, &read));
  const uint16_t shortSync = FieldReader(head).Be16();
  const uint32_t sync = FieldReader(head).Be32();
  *rawAudio = IsPcmFile(head) || shortSync == kAc3SyncWord || shortSync == kAc3SwappedSyncWord ||
              shortSync >= kMpegLayer1Or2Sync || sync == kIec61937Preamble || sync == kDtsHdSync ||
              sync == kDtsCoreSync || IsDtsCptlFile(head) || MlpMajorSync::IsPresent(head);
  return S_OK;
}

}  // namespace

CMediaStream::CMediaStream() = default;
CMediaStream::~CMediaStream() = default;

HRESULT CMediaStream::Open(const char* names, IByteStream* stream, int selector, int count) {
  // The caller's stream may be the one that is open, and have no other holder.
  const ComPtr<IByteStream> held = stream;
  Close();
  if (!Selector(selector).IsValid()) return E_INVALIDARG;
  std::unique_ptr<CByteSource> source;
  const HRESULT result = Guard([&] {
    RETURN_IF_FAILED(OpenSource(names, stream, count, &source));
    RETURN_IF_FAILED(OpenDemultiplexer(*source, stream, selector));
    // Without a demultiplexer the probes have left the source somewhere past its start, and the
    // caller must get it from the first byte.
    return m_demuxer ? S_OK : source->Rewind();
  });
  if (FAILED(result)) {
    // The demultiplexer may already refer to the local source, so it is destroyed here, before
    // that source goes out of scope.
    Close();
  } else {
    // Moving the pointer does not move the object, so the demultiplexer's reference to it stays
    // valid.
    m_source = std::move(source);
  }
  return result;
}

void CMediaStream::Close() {
  // The demultiplexer goes first because it refers to the source.
  m_demuxer.reset();
  m_source.reset();
  // Clears all findings but keeps the attached audio check, which has to last from one Open to the
  // next.
  m_summary = {.audio = m_summary.audio};
  m_lpcmFromHost = m_transport = false;
}

HRESULT CMediaStream::OpenDemultiplexer(CByteSource& source, IByteStream* stream, int selector) {
  const Selector wanted(selector);
  std::unique_ptr<CTsSource> transport;
  RETURN_IF_FAILED(CTsSource::Probe(source, m_summary, wanted, &transport));
  // Must be taken before the move below, which empties the pointer.
  m_transport = transport != nullptr;
  m_demuxer = std::move(transport);
  if (stream) RETURN_IF_FAILED(ReadHostAttributes(*stream));
  if (m_transport || wanted.IsRaw() || m_lpcmFromHost) return S_OK;

  bool rawAudio = false;
  RETURN_IF_FAILED(IsRawAudio(source, &rawAudio));
  if (rawAudio) return S_OK;
  auto program = std::make_unique<ProgramDemuxer>(source, m_summary, wanted);
  // A success code other than S_OK is passed on but installs no demultiplexer, so Open then
  // rewinds the source and delivers it unchanged.
  const HRESULT result = program->Open();
  if (result == S_OK) m_demuxer = std::move(program);
  return result;
}

HRESULT CMediaStream::ReadHostAttributes(IByteStream& stream) {
  const auto attributes = ComPtr(&stream).As<IStreamAttributes>();
  // A host stream need not offer attributes; its container is then found from the data alone.
  if (!attributes) return S_OK;
  uint32_t kind = 0;
  RETURN_IF_FAILED(attributes->GetAttribute(ZATTRIBUTE_KIND, &kind));
  if (kind != ZSTREAM_KIND_LPCM) return S_OK;
  ZLPCM_ATTRIBUTES lpcm = {};
  RETURN_IF_FAILED(attributes->GetAttribute(ZATTRIBUTE_LPCM, &lpcm));
  m_summary.lpcm = PackLpcmHeader(lpcm);
  // m_lpcmFromHost also makes OpenDemultiplexer stop before it looks for raw audio or a program
  // stream, as the host has already said what the bytes are.
  m_summary.hdDvd = m_lpcmFromHost = true;
  return S_OK;
}

// Needs an open stream, since without a demultiplexer it dereferences m_source. Callers check
// IsOpen first.
CByteSource& CMediaStream::Output() const { return m_demuxer ? *m_demuxer : *m_source; }

HRESULT CMediaStream::Read(void* buffer, uint32_t count, uint32_t* read) {
  // Kept outside the lambda so that bytes copied before a failure are still reported.
  size_t done = 0;
  const HRESULT result = Guard([&] {
    if (!IsOpen()) return ORV_E_NOT_READY;
    if (count == 0) return S_OK;
    return buffer ? Output().Read({static_cast<uint8_t*>(buffer), count}, &done) : E_POINTER;
  });
  if (read) *read = static_cast<uint32_t>(done);
  return result;
}

HRESULT CMediaStream::Rewind() {
  return Guard([&] { return IsOpen() ? Output().Rewind() : ORV_E_NOT_READY; });
}

HRESULT CMediaStream::GetProgress(uint32_t* percent) {
  if (!IsOpen()) return ORV_E_NOT_READY;
  if (!percent) return E_POINTER;
  *percent = Output().GetProgress(0);
  return S_OK;
}

HRESULT CMediaStream::GetPts(uint32_t* pts, uint32_t* dts) {
  if (pts) *pts = m_summary.pts;
  if (dts) *dts = m_summary.dts;
  return S_OK;
}

HRESULT CMediaStream::GetLpcmHeader(LpcmHeaderInfo** header) {
  if (!header) return E_POINTER;
  *header = &m_summary.lpcm;
  return S_OK;
}

HRESULT CMediaStream::GetPayloadSize(uint32_t* bytes) {
  if (!bytes) return E_POINTER;
  *bytes = kRawPayloadBytes;
  if (!m_demuxer) return S_OK;
  std::span<const uint8_t> payload;
  // Peeking consumes nothing. After 500 bytes of a 2000-byte payload have been read, this gives
  // 1500; at the end of the data it gives 0.
  const HRESULT result = Guard([&] { return m_demuxer->PeekPayload(&payload); });
  *bytes = static_cast<uint32_t>(payload.size());
  return result;
}

HRESULT CMediaStream::GetStreamKind(ZMPEG_STREAM_KIND* kind) {
  if (!kind) return E_POINTER;
  if (!IsOpen()) return ORV_E_NOT_READY;
  *kind = StreamKind();
  return S_OK;
}

HRESULT CMediaStream::SkipPayload() {
  if (!IsOpen()) return ORV_E_NOT_READY;
  // For a transport stream, or a source without a demultiplexer, the call succeeds and drops
  // nothing.
  if (m_demuxer && !m_transport) m_demuxer->SkipPayload();
  return S_OK;
}

ZMPEG_STREAM_KIND CMediaStream::StreamKind() const {
  if (!m_demuxer) return ZKIND_ELEMENTARY;
  if (m_transport) return ZKIND_TRANSPORT;
  return m_summary.mpeg1 ? ZKIND_MPEG1_PROGRAM : ZKIND_MPEG2_PROGRAM;
}

bool CMediaStream::IsCdxa() const { return IsOpen() && !m_transport && m_source->IsCdxa(); }

HRESULT ReadMedia(IMediaStream& stream, std::span<uint8_t> buffer, size_t* read) {
  for (*read = 0; *read < buffer.size();) {
    // Limits one request to INT32_MAX bytes; the loop fetches the rest of a larger buffer.
    const auto wanted = static_cast<uint32_t>(std::min<size_t>(buffer.size() - *read, INT32_MAX));
    uint32_t count = 0;
    RETURN_IF_FAILED(stream.Read(buffer.data() + *read, wanted, &count));
    // A host's stream may report any count. One above `wanted` could carry *read past the buffer's
    // size, and the subtraction above would wrap.
    if (count > wanted) return ORV_E_READ;
    // Only a read of zero bytes counts as the end; after a merely short one the loop asks again.
    if (count == 0) break;
    *read += count;
  }
  return S_OK;
}

const StreamSummary* SummaryOf(IMediaStream& stream) {
  const auto known = ComPtr(&stream).As<IMediaStreamKind>();
  return known ? known->GetSummary() : nullptr;
}

bool IsElementary(IMediaStream& stream) {
  const auto known = ComPtr(&stream).As<IMediaStreamKind>();
  ZMPEG_STREAM_KIND kind = ZKIND_ELEMENTARY;
  // A stream that does not answer IMediaStreamKind, or is not open, gives false, so a caller does
  // not read ahead on a guess.
  return known && SUCCEEDED(known->GetStreamKind(&kind)) && kind == ZKIND_ELEMENTARY;
}

}  // namespace orvalt
