/*
 * Turns the stream of sectors from an image writer into either a raw image or a compact
 * description of one. The raw sink writes out zeros, structures and file contents. The description
 * sink merges neighbouring zeros and inline sectors into runs, and names the source files instead
 * of copying them. Both count the sectors that they stand for in m_sectors, which tells the writer
 * where it is and must match the expected total at the end.
 */
#include "disc/image/image_sink.h"

#include <utility>

#include "disc/tree/source_files.h"
#include "engine/io/buffers.h"
#include "engine/io/field_writer.h"
#include "orvalt/dvd_image.h"

namespace orvalt {
namespace {

// Rounds down, so callers must pass whole sectors for the count to be right.
uint32_t SectorsIn(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes.size() / kSectorBytes);
}

/// Writes the image itself.
class CRawImageSink final : public CImageSink {
 public:
  CRawImageSink(ImageFiles& files, uint32_t expectedSectors) : CImageSink(files, expectedSectors) {}

  HRESULT WriteZeroSectors(uint32_t count) override {
    static constexpr Sector kZeros = {};
    for (uint32_t i = 0; i < count; ++i) RETURN_IF_FAILED(WriteSectors(kZeros));
    return S_OK;
  }

  HRESULT WriteSectors(std::span<const uint8_t> sectors) override {
    m_sectors += SectorsIn(sectors);
    return m_files.Write(sectors);
  }

  HRESULT AddFile(const CDiscEntry& file, const Progress& progress, bool /*isMarked*/) override {
    RETURN_IF_FAILED(OpenSource(file, m_source));
    for (uint64_t bytesLeft = file.size; bytesLeft > 0;) {
      // At sector 300 there are 84 sectors left to the next multiple of 128, so this piece ends at
      // 384 and the next one at 512, where progress is due.
      const size_t room = (kCopySectors - m_sectors % kCopySectors) * kSectorBytes;
      const auto bytes = static_cast<size_t>(std::min<uint64_t>(bytesLeft, room));
      // Fits the buffer, because the room is a whole number of sectors and never more than the
      // buffer holds.
      const auto sectors = std::span(m_buffer).first(RoundUp(bytes, kSectorBytes));
      RETURN_IF_FAILED(m_source.ReadExact(sectors.first(bytes)));
      // The buffer still holds the previous piece, whose bytes would otherwise end up in the
      // padding. A file of 5,000 bytes fills three sectors of 2,048, the last 1,144 bytes being
      // zeros.
      std::ranges::fill(sectors.subspan(bytes), 0);
      RETURN_IF_FAILED(WriteSectors(sectors));
      bytesLeft -= bytes;
      if (m_sectors % kImageSectorsPerReport == 0) RETURN_IF_FAILED(Report(progress));
    }
    m_source.Discard();
    return S_OK;
  }

 private:
  /// Pieces end at multiples of this in the image, so that none passes a progress report.
  static constexpr uint32_t kCopySectors = kImageSectorsPerReport / 2;

  CSeqReadFile m_source;
  IoVector<uint8_t> m_buffer = IoVector<uint8_t>(kCopySectors * kSectorBytes);
};

/// Writes a description of the image: runs of zeros, sectors given inline and the paths of files.
class CVirtualImageSink final : public CImageSink {
 public:
  CVirtualImageSink(ImageFiles& files, uint32_t expectedSectors)
      : CImageSink(files, expectedSectors) {}

  HRESULT Begin() override {
    uint8_t header[16];
    // Eight characters and a 64-bit sector count fill the 16 bytes. They are not sectors of the
    // image, so m_sectors stays at 0.
    FieldWriter(header).Text("QVUDFISO").Le64(m_expected);
    return m_files.Write(header);
  }

  HRESULT WriteZeroSectors(uint32_t count) override {
    RETURN_IF_FAILED(CloseInlineRecord());
    // Nothing is written yet, so calls in a row become one record: 10 and then 5 zero sectors give
    // a run of 15.
    m_pendingZeros += count;
    m_sectors += count;
    return S_OK;
  }

  HRESULT WriteSectors(std::span<const uint8_t> sectors) override {
    // The first sectors of a run get a record with a count of 0. Its position is kept so that
    // CloseInlineRecord can fill in the count once the run is over.
    if (m_inlineSectors == 0) {
      RETURN_IF_FAILED(EndRun());
      m_inlineRecordPosition = m_files.Position();
      RETURN_IF_FAILED(m_files.Write(MakeRecord(kInline, 0)));
    }
    m_inlineSectors += SectorsIn(sectors);
    m_sectors += SectorsIn(sectors);
    return m_files.Write(sectors);
  }

  HRESULT AddFile(const CDiscEntry& file, const Progress& /*progress*/, bool isMarked) override {
    RETURN_IF_FAILED(EndRun());
    CSeqReadFile source;
    // The content is not read; opening the source makes a file that cannot be opened fail now.
    RETURN_IF_FAILED(OpenSource(file, source));

    const OwnedPath path = file.GetSourcePath();
    std::vector<uint8_t> text;
    FieldWriter out = FieldWriter::Appending(text);
    // The narrow path comes first, then the UTF-16 units of the wide one; the record gives the
    // length of both together in bytes.
    out.Text(path.Narrow());
    for (const WCHAR unit : path.Wide()) out.Le16(unit);
    m_sectors += static_cast<uint32_t>(file.Sectors());
    RETURN_IF_FAILED(m_files.Write(MakeRecord(path.IsWide() ? kWideFile : kNarrowFile,
                                              file.Sectors(), text.size(), isMarked)));
    return m_files.Write(text);
  }

  HRESULT Mark(ImageMark kind, uint32_t value) override {
    // A mark applies at its place among the records, so the run before it must be written out
    // first.
    RETURN_IF_FAILED(EndRun());
    // Zeros and marks share a record type and are told apart by the last field, which is 0 for
    // zeros and 1 or 2 for a mark.
    return m_files.Write(MakeRecord(kZerosOrMark, 0, value, static_cast<uint32_t>(kind)));
  }

  HRESULT End() override {
    // Zeros still pending, or an inline count still at 0, would otherwise be missing from the
    // description.
    RETURN_IF_FAILED(EndRun());
    return CImageSink::End();
  }

 private:
  // The values are written to the file, so their order is part of the format.
  enum RecordType : uint32_t { kZerosOrMark, kInline, kNarrowFile, kWideFile };
  using Record = std::array<uint8_t, 16>;

  static Record MakeRecord(RecordType type, uint64_t sectors, uint64_t value = 0,
                           uint32_t flags = 0) {
    Record record;
    // Four little-endian fields of 32 bits fill the record exactly.
    FieldWriter(record).Le32(type).Le32(sectors).Le32(value).Le32(flags);
    return record;
  }

  HRESULT CloseInlineRecord() {
    if (m_inlineSectors == 0) return S_OK;
    // The count is reset as it is read, so a second call finds no run and does nothing.
    return m_files.Rewrite(m_inlineRecordPosition,
                           MakeRecord(kInline, std::exchange(m_inlineSectors, 0)));
  }

  /// Completes the run of inline or of zero sectors that is under way.
  HRESULT EndRun() {
    if (m_pendingZeros == 0) return CloseInlineRecord();
    return m_files.Write(MakeRecord(kZerosOrMark, std::exchange(m_pendingZeros, 0)));
  }

  // At most one of these two counts is nonzero, since starting either kind of run ends the other.
  // EndRun relies on this when it handles just one of them.
  uint32_t m_pendingZeros = 0;
  uint32_t m_inlineSectors = 0;
  uint64_t m_inlineRecordPosition = 0;
};

}  // namespace

std::unique_ptr<CImageSink> CImageSink::Create(uint32_t kind, ImageFiles& files,
                                               uint32_t expectedSectors) {
  switch (kind) {
    case ZDVD_IMAGE_RAW:
      return std::make_unique<CRawImageSink>(files, expectedSectors);
    case ZDVD_IMAGE_DESCRIPTION:
      return std::make_unique<CVirtualImageSink>(files, expectedSectors);
    default:
      return nullptr;
  }
}

}  // namespace orvalt
