#include "dvd/hddvd/archived_data.h"

#include "engine/com/progress.h"
#include "engine/io/buffers.h"
#include "engine/io/byte_stream.h"
#include "engine/io/crc32.h"
#include "engine/io/field_writer.h"
#include "engine/io/file_handle.h"
#include "engine/io/file_system.h"
#include "engine/log/log_sink.h"

namespace orvalt {
namespace {

constexpr size_t kCopyBytes = size_t{64} * 1024;
constexpr uint32_t kIeeePolynomial = 0xEDB88320;  // IEEE 802.3, reflected

struct FileEntry {
  std::vector<uint8_t> name;
  uint8_t type = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t crc = 0;
};

std::vector<uint8_t> StoredName(const ArchiveSourceEntry& source) {
  std::vector<uint8_t> name;
  FieldWriter writer = FieldWriter::Appending(name);
  if (source.nFlags & ZARCHIVE_NAME_IS_NARROW) {
    writer.Text(source.pszName);
  } else {
    for (const WCHAR character : WideStringView(source.pwszName)) writer.Le16(character);
  }
  return name;
}

bool IsStream(const ArchiveSourceEntry& source) {
  return (source.nFlags & ZARCHIVE_SOURCE_IS_STREAM) != 0;
}

HRESULT OpenSource(const ArchiveSourceEntry& source, ComPtr<IByteStream>* stream) {
  if (IsStream(source) ? !source.pStream : !source.pwszPath) return ORV_E_ARCHIVE_SOURCE;
  if (IsStream(source)) {
    *stream = source.pStream;
    return S_OK;
  }
  if (!IsExistingFile(source.pwszPath)) return ORV_E_OPEN;
  return CreateFileStream(source.pwszPath, stream->Put());
}

class ArchiveWriter {
 public:
  ArchiveWriter(std::span<const ArchiveSourceEntry> sources, uint8_t flag)
      : m_sources(sources), m_flag(flag) {}

  HRESULT Write(const WCHAR* path, const Progress& progress) {
    RETURN_IF_FAILED(ListEntries(path));
    RETURN_IF_FAILED(m_file.Create(path, /*readWrite=*/true));
    progress.BeginStage(ZSTAGE_ARCHIVE);
    g_logSink.Message2("Write archived data of HDDVD advanced content\n");

    // The directory gets its sizes last, so that an unfinished archive can be told from a good one.
    RETURN_IF_FAILED(WriteDirectory(/*archiveBytes=*/0));
    RETURN_IF_FAILED(m_buffer.Alloc(kCopyBytes));
    const size_t percentPerFile = 100 / m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i) {
      RETURN_IF_FAILED(Append(m_sources[i], &m_entries[i]));
      RETURN_IF_FAILED(progress.ReportChecked(static_cast<uint32_t>(i * percentPerFile)));
    }
    RETURN_IF_FAILED(WriteDirectory(m_file.Position()));
    return m_file.Close();
  }

 private:
  HRESULT ListEntries(const WCHAR* archivePath) {
    for (const ArchiveSourceEntry& source : m_sources) {
      if (source.nFlags & ZARCHIVE_NAME_IS_NARROW ? !source.pszName : !source.pwszName) {
        return E_INVALIDARG;
      }
      if (!IsStream(source) && IsSameFile(archivePath, source.pwszPath)) return E_INVALIDARG;
      m_entries.push_back({StoredName(source), source.nType});
      if (m_entries.back().name.size() > UINT8_MAX) return E_INVALIDARG;
    }
    return S_OK;
  }

  HRESULT WriteDirectory(uint64_t archiveBytes) {
    std::vector<uint8_t> directory;
    FieldWriter writer = FieldWriter::Appending(directory);
    writer.Text("HDDVDACA")
        .Be16(0x0010)  // version 1.0
        .Be16(m_flag)
        .Be16(m_entries.size())
        .Be32(archiveBytes)
        .Zeros(14);
    for (const FileEntry& entry : m_entries) {
      writer.Be32(entry.offset).Be32(entry.size).Be32(entry.crc).U8(entry.type);
      writer.U8(entry.name.size()).Bytes(entry.name).Zeros(32);
    }
    RETURN_IF_FAILED(m_file.Seek(0));
    return m_file.WriteThrough(directory);
  }

  HRESULT Append(const ArchiveSourceEntry& source, FileEntry* entry) {
    ComPtr<IByteStream> stream;
    uint64_t size = 0;
    RETURN_IF_FAILED(OpenSource(source, &stream));
    RETURN_IF_FAILED(stream->GetSize(&size));
    if (size > UINT32_MAX - m_file.Position()) return ORV_E_ARCHIVE_TOO_LARGE;
    entry->offset = static_cast<uint32_t>(m_file.Position());
    entry->size = static_cast<uint32_t>(size);

    uint32_t crc = UINT32_MAX;
    for (uint64_t done = 0; done < size; done += kCopyBytes) {
      const std::span piece(m_buffer.data(), std::min<size_t>(kCopyBytes, size - done));
      RETURN_IF_FAILED(ReadExactAt(*stream, done, piece));
      RETURN_IF_FAILED(m_file.WriteThrough(piece));
      crc = Crc32Update<kIeeePolynomial>(crc, piece);
    }
    entry->crc = ~crc;
    return S_OK;
  }

  std::span<const ArchiveSourceEntry> m_sources;
  uint8_t m_flag;
  std::vector<FileEntry> m_entries;
  CFileHandle m_file;
  CHeapBlock m_buffer;
};

}  // namespace

HRESULT CQVXArchivedData::WriteArchive(int32_t count, const ArchiveSourceEntry* entries,
                                       uint8_t flag, const WCHAR* outputPath,
                                       IZprogressSink* sink) {
  const Progress progress(sink);
  const HRESULT result = Guard([&] {
    if (count < 1 || count > UINT16_MAX || !entries || !outputPath) return E_INVALIDARG;
    return ArchiveWriter({entries, static_cast<size_t>(count)}, flag).Write(outputPath, progress);
  });
  static_cast<void>(progress.Report(100));  // however the job ended
  return result;
}

}  // namespace orvalt
