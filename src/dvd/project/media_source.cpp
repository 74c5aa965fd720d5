/*
 * Holds a source as a copied list of names, each closed by a NUL, or as a stream, and measures,
 * compares and opens it. Where both are present the stream wins. That is the state after
 * ReadThrough: the names stay for Files, while the file count of 0 makes Names return null.
 */
#include "dvd/project/media_source.h"

#include <algorithm>
#include <cstring>

#include "engine/io/byte_stream.h"
#include "engine/io/bytes.h"
#include "engine/io/file_system.h"

namespace orvalt {

MediaSource MediaSource::OfFiles(const char* names, int count) {
  MediaSource source;
  if (!names) return source;
  for (const char* name : SplitNameList(names, count)) {
    source.m_names.append(name).push_back('\0');
    ++source.m_fileCount;
  }
  return source;
}

MediaSource MediaSource::OfStream(IByteStream* stream) {
  MediaSource source;
  source.m_stream = stream;
  return source;
}

void MediaSource::ReadThrough(IByteStream* filter) {
  m_stream = filter;
  m_fileCount = 0;
}

std::vector<const char*> MediaSource::Files() const {
  std::vector<const char*> files;
  // The list "a\0bc\0" has size 5 and gives starts 0 and 2; the next start, 5, ends the loop. The
  // pointers lead into m_names, so they hold only while this object lives unchanged.
  for (size_t start = 0; start < m_names.size(); start = m_names.find('\0', start) + 1) {
    files.push_back(m_names.c_str() + start);
  }
  return files;
}

bool MediaSource::BeginsLike(const MediaSource& other) const {
  if (m_stream) return Stream() == other.Stream();
  return Names() && other.Names() && std::strcmp(Names(), other.Names()) == 0;
}

HRESULT MediaSource::GetSectorCount(uint32_t* sectors) const {
  uint64_t bytes = 0;
  // A part of a sector at the end is not counted, so a source shorter than one sector gives 0.
  RETURN_IF_FAILED(m_stream ? m_stream->GetSize(&bytes)
                            : GetTotalFileSize(Names(), m_fileCount, &bytes));
  *sectors = static_cast<uint32_t>(std::min<uint64_t>(bytes / kSectorBytes, INT32_MAX));
  return S_OK;
}

HRESULT MediaSource::Open(ComPtr<IByteStream>* stream) const {
  if (m_stream) {
    *stream = m_stream;
    return S_OK;
  }
  return m_fileCount > 1 ? CreateMultiFileStream(Names(), m_fileCount, stream->Put())
                         : CreateFileStream(Names(), stream->Put());
}

}  // namespace orvalt
