/*
 * Stores an image as one file or as numbered parts, with text lists that describe its parts and
 * segments. Open starts the first part, Write moves to another whenever the limit is reached, and
 * Finish closes the image and writes the lists. One file handle serves the parts and the lists in
 * turn, so each must be closed before the next is begun. Each path goes into m_unfinished once its
 * file has been created, and the destructor deletes what is still there.
 */
#include "disc/image/image_files.h"

#include "engine/io/field_writer.h"
#include "engine/io/file_system.h"
#include "engine/io/format.h"

namespace orvalt {
namespace {

/// A kilobyte short of the 2 GiB and 4 GiB that a file cannot reach there.
constexpr uint64_t kFat16PartBytes = 0x7FFFFC00;
// Neither limit is a multiple of a 2,048-byte sector, so a sector may be cut between two parts.
constexpr uint64_t kFat32PartBytes = 0xFFFFFC00;

constexpr char kPartListSection[] = "TavroMultipleFile";

// Part 0 keeps the image's own name and part 1 gets .001, which leaves .000 free for the part
// list.
OwnedPath PartPath(const OwnedPath& image, uint32_t part) {
  return part == 0 ? image : image.WithEnding(Format(".%03u", part));
}
OwnedPath PartListPath(const OwnedPath& image) { return image.WithEnding(".000"); }
OwnedPath SegmentListPath(const OwnedPath& image) { return image.WithEnding(".kmr"); }

}  // namespace

ImageTarget ImageTarget::ProbeVolume(PathRef path) {
  switch (platform::QueryFileSystem(path)) {
    case platform::FileSystemKind::kFat16:
      return {OwnedPath(path), kFat16PartBytes};
    case platform::FileSystemKind::kFat32:
      return {OwnedPath(path), kFat32PartBytes};
    default:
      return {OwnedPath(path)};
  }
}

std::vector<OwnedPath> ImageTarget::Paths(uint64_t bytes) const {
  std::vector<OwnedPath> paths = {SegmentListPath(path)};
  if (partLimitBytes != kNoLimit) paths.push_back(PartListPath(path));
  // Without a limit the quotient rounds up to a single part. On FAT16, 5,000,000,000 bytes make
  // three parts.
  for (uint32_t part = 0; part < DivideRoundingUp(bytes, partLimitBytes); ++part) {
    paths.push_back(PartPath(path, part));
  }
  return paths;
}

ImageFiles::~ImageFiles() {
  // The open file is let go first, since Windows can refuse to delete a file that is in use.
  m_file.Discard();
  for (const OwnedPath& path : m_unfinished) RemoveFile(path);
}

HRESULT ImageFiles::Begin(OwnedPath path) {
  m_unfinished.reserve(m_unfinished.size() + 1);  // so that no file is made and then forgotten
  // The path is noted only after the file has been created, so a failed creation never leads to
  // the deletion of a file that this object did not make.
  RETURN_IF_FAILED(m_file.Create(path));
  m_unfinished.push_back(std::move(path));
  return S_OK;
}

HRESULT ImageFiles::Open() {
  // This comes before the old lists are removed, so they survive when the new image cannot be
  // created.
  RETURN_IF_FAILED(OpenNextPart());
  // The lists of the image that has just been replaced.
  RemoveFile(SegmentListPath(m_target.path));
  if (m_target.partLimitBytes != ImageTarget::kNoLimit) RemoveFile(PartListPath(m_target.path));
  return S_OK;
}

HRESULT ImageFiles::OpenNextPart() {
  // Must be taken before the old part is closed, because Position adds the offset in the open file
  // to the old start.
  m_partStart = Position();
  if (m_parts > 0) RETURN_IF_FAILED(CloseAndListPart());
  return Begin(PartPath(m_target.path, m_parts++));
}

HRESULT ImageFiles::CloseAndListPart() {
  const uint32_t part = m_parts - 1;
  const OwnedPath path = PartPath(m_target.path, part);
  // Closing first lets the size and time be read from the finished file.
  RETURN_IF_FAILED(m_file.Close());
  FileInfo info;
  if (FAILED(GetFileInfo(path, &info))) return E_FAIL;
  uint8_t time[sizeof info.lastWriteUtc];
  FieldWriter(time).Le64(info.lastWriteUtc);

  // Each call overwrites the total, so the last part listed leaves the right count.
  m_partList.SetNumber(kPartListSection, "TOTALFILE", m_parts);
  m_partList.SetString(kPartListSection, Format("FILE_%03u_NAME", part),
                       std::string(FileNameOf(PathRef(path).ToNarrow())));
  m_partList.SetNumber(kPartListSection, Format("FILE_%03u_SIZE", part), info.size);
  m_partList.SetStruct(kPartListSection, Format("FILE_%03u_TIME", part), time);
  return S_OK;
}

HRESULT ImageFiles::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // A new part is begun only when more bytes are waiting, so an image that ends exactly at the
    // limit leaves no empty part behind.
    if (m_file.Position() == m_target.partLimitBytes) RETURN_IF_FAILED(OpenNextPart());
    const uint64_t room = m_target.partLimitBytes - m_file.Position();
    // With 1,024 bytes of room, a sector of 2,048 puts half here, and the next turn of the loop
    // puts the rest in a new part.
    const auto piece = bytes.first(static_cast<size_t>(std::min<uint64_t>(bytes.size(), room)));
    RETURN_IF_FAILED(m_file.Write(piece));
    bytes = bytes.subspan(piece.size());
  }
  return S_OK;
}

HRESULT ImageFiles::Rewrite(uint64_t position, std::span<const uint8_t> bytes) {
  // Earlier parts are already closed and cannot be changed.
  if (position < m_partStart) return ORV_E_WRITE;
  const uint64_t end = m_file.Position();
  RETURN_IF_FAILED(m_file.Seek(position - m_partStart));
  RETURN_IF_FAILED(m_file.Write(bytes));
  // Returns to the end, so that the next Write appends and Position is right again.
  return m_file.Seek(end);
}

// Both sectors belong to the segment; the end is not the sector after it.
void ImageFiles::AddSegment(uint32_t firstSector, uint32_t lastSector, SegmentType type) {
  const std::string section = Format("SEGMENT_%03u", m_segments++);
  m_segmentList.SetNumber(section, "STARTLBA", firstSector);
  m_segmentList.SetNumber(section, "ENDLBA", lastSector);
  m_segmentList.SetNumber(section, "KMR_TY", static_cast<uint64_t>(type));
  m_segmentList.SetNumber("TavroKMRTYSegmentFile", "TOTALSEGMENT", m_segments);
}

HRESULT ImageFiles::Finish() {
  // An image in one part needs no part list. Otherwise the last part is still to be listed, as
  // OpenNextPart lists a part only when another follows.
  if (m_parts > 1) {
    RETURN_IF_FAILED(CloseAndListPart());
    RETURN_IF_FAILED(WriteList(PartListPath(m_target.path), m_partList));
  }
  RETURN_IF_FAILED(m_file.Close());
  RETURN_IF_FAILED(WriteList(SegmentListPath(m_target.path), m_segmentList));
  // Reached only when the image and its lists are complete; until then any failure leaves them all
  // to the destructor.
  m_unfinished.clear();
  return S_OK;
}

// Takes over m_file, so the image must have been closed. Begin also notes the list for deletion if
// a later step fails.
HRESULT ImageFiles::WriteList(OwnedPath path, const ProfileFile& list) {
  const bool written = SUCCEEDED(Begin(std::move(path))) &&
                       SUCCEEDED(m_file.WriteThrough(AsBytes(list.Text()))) &&
                       SUCCEEDED(m_file.Close());
  return written ? S_OK : ORV_E_WRITE;
}

}  // namespace orvalt
