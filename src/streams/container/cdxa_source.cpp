/*
 * Decides at opening whether a stream is a RIFF file of raw sectors or is to be passed through
 * unchanged. In sector mode, Read hands out the user data of one sector at a time, and FillSector
 * fetches the next sector that begins with a pack header. The raw sectors come through the base
 * class, so its offset counts file bytes, not payload.
 */
#include "streams/container/cdxa_source.h"

#include <algorithm>

#include "engine/io/byte_stream.h"
#include "engine/io/field_reader.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

constexpr uint8_t kSectorSync[] = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
constexpr size_t kUserDataOffset = 24;  // after the sync pattern, the header and the subheader
constexpr size_t kForm2UserDataBytes = 2324;

/// A longer run of sectors without packs is the end of the track.
constexpr int kMaxSectorsWithoutPack = 300;

}  // namespace

bool IsRiffCdxa(std::span<const uint8_t> head) {
  FieldReader in(head);
  return in.Text(4) == "RIFF" && in.Skip(4).Text(8) == "CDXAfmt ";
}

HRESULT CCdxaSource::Open(IByteStream& stream) {
  m_sectorMode = false;
  m_payload = {};
  RETURN_IF_FAILED(Attach(stream));
  if (m_size == 0) return ORV_E_READ;

  std::array<uint8_t, kRiffCdxaHeaderBytes + kRawSectorBytes> head = {};
  size_t read = 0;
  RETURN_IF_FAILED(ReadAt(stream, 0, head, &read));
  // The whole header and the first sector must be there: 44 + 2352 = 2396 bytes. A shorter file is
  // delivered as it is, even with a matching RIFF header.
  m_sectorMode =
      read == head.size() && IsRiffCdxa(head) &&
      std::ranges::equal(std::span(head).subspan(kRiffCdxaHeaderBytes, sizeof kSectorSync),
                         kSectorSync);
  return Rewind();
}

HRESULT CCdxaSource::OpenByName(const char* path) {
  Close();
  ComPtr<IByteStream> file;
  RETURN_IF_FAILED(CreateFileStream(path, file.Put()));
  return Open(*file);
}

HRESULT CCdxaSource::Read(std::span<uint8_t> buffer, size_t* read) {
  if (!m_sectorMode) return StreamSource::Read(buffer, read);
  for (*read = 0; *read < buffer.size();) {
    if (m_payload.empty()) RETURN_IF_FAILED(FillSector());
    if (m_payload.empty()) break;
    const size_t count = std::min(buffer.size() - *read, m_payload.size());
    std::copy_n(m_payload.begin(), count, buffer.begin() + *read);
    m_payload = m_payload.subspan(count);
    *read += count;
  }
  return S_OK;
}

HRESULT CCdxaSource::Rewind() {
  m_offset = m_sectorMode ? kRiffCdxaHeaderBytes : 0;
  m_payload = {};
  return S_OK;
}

HRESULT CCdxaSource::FillSector() {
  // Covers bytes 24 to 2347 of the 2352. The payload is a view into m_sector, so a sector may be
  // fetched only when the previous payload is used up.
  const auto userData = std::span(m_sector).subspan(kUserDataOffset, kForm2UserDataBytes);
  for (int tried = 0; tried < kMaxSectorsWithoutPack; ++tried) {
    size_t read = 0;
    RETURN_IF_FAILED(StreamSource::Read(m_sector, &read));
    if (read < m_sector.size()) break;
    if (BeginsWithStartCode(userData, kPackHeaderId)) {
      m_payload = userData;
      return S_OK;
    }
  }
  // Reached on an incomplete sector or after 300 sectors without a pack. Moving the offset to the
  // end keeps later reads from resuming the search and lets progress reach the end.
  m_offset = std::max(m_offset, m_size);
  return S_OK;
}

}  // namespace orvalt
