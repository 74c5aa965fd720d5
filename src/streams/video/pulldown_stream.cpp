/*
 * Serves a byte stream with a few video header bytes replaced and no byte moved. Creation reads
 * the source to its end, as a transport stream, a program stream or bare video, whichever fits,
 * and passes the video with its source offsets to a PulldownScanner. Only the resulting patches
 * are kept, and Read lays them over the bytes that the inner stream returns.
 */
#include "streams/video/pulldown_stream.h"

#include <algorithm>

#include "engine/io/byte_stream.h"
#include "streams/container/program_demuxer.h"
#include "streams/container/ts_source.h"
#include "streams/video/pulldown_scanner.h"

namespace orvalt {
namespace {

// The earlier probes have read from the source, hence the rewind. Position must be taken before
// Skip, while it still names the first byte of the piece. An empty piece means the end or an
// error, and Result tells which.
HRESULT ScanElementaryStream(CByteSource& source, PulldownScanner& scanner) {
  CByteReader reader(source);
  RETURN_IF_FAILED(reader.Rewind());
  for (;;) {
    const std::span<const uint8_t> piece = reader.Peek(CByteReader::kCapacity);
    if (piece.empty()) return reader.Result();
    scanner.Scan(piece, reader.Position());
    reader.Skip(piece.size());
  }
}

/// The packets cut the payload, and their headers must stay as they are.
HRESULT ScanTransportStream(CTsSource& transport, PulldownScanner& scanner) {
  for (;; transport.SkipPayload()) {
    std::span<const uint8_t> payload;
    RETURN_IF_FAILED(transport.PeekPayload(&payload));
    if (payload.empty()) return S_OK;
    // The payload is continuous but its pieces lie apart in the source. With pieces of 100 and 184
    // bytes, the second call passes payload bytes 100 to 283 with the second piece's own position,
    // so patches never land on packet headers.
    for (const CTsSource::PayloadPiece& piece : transport.PayloadPieces()) {
      scanner.Scan(payload.first(piece.bytes), piece.position);
      payload = payload.subspan(piece.bytes);
    }
  }
}

HRESULT ScanVideo(CByteSource& source, PulldownScanner& scanner) {
  StreamSummary summary;
  std::unique_ptr<CTsSource> transport;
  RETURN_IF_FAILED(CTsSource::Probe(source, summary, Selector(ZSELECT_VIDEO), &transport));
  if (transport) return ScanTransportStream(*transport, scanner);
  ProgramDemuxer program(source, summary, Selector(ZSELECT_VIDEO));
  const HRESULT opened = program.Open();
  // S_FALSE is a success code, so RETURN_IF_FAILED would let it through; it has to be tested
  // first.
  if (opened == S_FALSE) return ScanElementaryStream(source, scanner);
  if (opened == ORV_E_FORMAT) return S_OK;  // no video, so nothing to change
  RETURN_IF_FAILED(opened);
  for (;; program.SkipPayload()) {
    std::span<const uint8_t> payload;
    RETURN_IF_FAILED(program.PeekPayload(&payload));
    if (payload.empty()) return S_OK;
    scanner.Scan(payload, program.PayloadPosition());
  }
}

/// Shares its inner stream's position and lock: a reader seeks before it reads.
class CPulldownStream final : public ComObject<IByteStream> {
 public:
  explicit CPulldownStream(IByteStream& inner) : m_inner(&inner) {}

  HRESULT Init() {
    RETURN_IF_FAILED(m_inner->GetSize(&m_size));
    if (m_size > INT64_MAX) m_size = 0;  // a host that counts in signed numbers meant "none"
    StreamSource source;
    RETURN_IF_FAILED(source.Attach(*m_inner));
    PulldownScanner scanner;
    RETURN_IF_FAILED(ScanVideo(source, scanner));
    m_patches = scanner.TakePatches();
    const StreamLock lock(*m_inner);
    // The scan leaves the inner stream elsewhere. Read relies on m_position and the inner position
    // being equal.
    return Seek(0);
  }

  HRESULT ORVALT_CALL GetSize(uint64_t* size) override {
    if (size) *size = m_size;
    return S_OK;
  }

  HRESULT ORVALT_CALL Seek(uint64_t position) override {
    RETURN_IF_FAILED(m_inner->Seek(position));
    m_position = position;
    return S_OK;
  }

  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    uint32_t done = 0;
    RETURN_IF_FAILED(m_inner->Read(buffer, count, &done));
    // A larger count would let the loop below write past the end of the buffer.
    if (done > count) return ORV_E_READ;
    // The search needs the patches sorted by offset, and it makes the subtraction below unable to
    // wrap. With position 1000, 16 bytes read and patches at 990, 1004 and 1016, it starts at
    // 1004, changes buffer[4] and stops at 1016.
    auto patch = std::ranges::lower_bound(m_patches, m_position, {}, &BytePatch::offset);
    for (; patch != m_patches.end() && patch->offset - m_position < done; ++patch) {
      static_cast<uint8_t*>(buffer)[patch->offset - m_position] = patch->value;
    }
    // Advances by what was read, not by what was asked for, so that a short read keeps the next
    // patches aligned.
    m_position += done;
    if (read) *read = done;
    return S_OK;
  }

  HRESULT ORVALT_CALL Lock() override { return m_inner->Lock(); }
  HRESULT ORVALT_CALL Unlock() override { return m_inner->Unlock(); }

 private:
  ComPtr<IByteStream> m_inner;
  uint64_t m_size = 0;
  uint64_t m_position = 0;
  std::vector<BytePatch> m_patches;
};

}  // namespace

HRESULT CreatePulldownStream(IByteStream* inner, IByteStream** out) {
  if (!inner) return E_POINTER;
  return Guard([&] {
    auto stream = MakeCom<CPulldownStream>(*inner);
    RETURN_IF_FAILED(stream->Init());
    *out = stream.Detach();
    return S_OK;
  });
}

}  // namespace orvalt
