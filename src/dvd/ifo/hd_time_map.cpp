/*
 * Assembles time maps in memory and writes them as files, one kind for title EVOBs and one for a
 * single object EVOB. Both reserve the header and search pointers first, append the VOBU entries
 * and any further parts, and fill in the header last, because it holds offsets and the padded
 * size. Offsets in the map are in bytes from its start. When an entry does not fit, the function
 * returns before it writes a file.
 */
#include "dvd/ifo/hd_time_map.h"

#include <algorithm>

#include "dvd/ifo/hd_files.h"
#include "dvd/ifo/vti_writer.h"
#include "engine/io/field_writer.h"

namespace orvalt {
namespace {

// The two headers, up to the first of the search pointers.
constexpr size_t kTitleHeaderBytes = 384;
constexpr size_t kObjectHeaderBytes = 640;
constexpr size_t kPointerBytes = 32;

constexpr size_t kCountsOffset = 55;
constexpr size_t kVtiNameOffset = 114;
constexpr size_t kAfterVtiNameOffset = 370;
// Marks an absent part in the header's offset fields.
constexpr uint32_t kNoOffset = 0xFFFFFFFF;

// Bits of TMAP_TY, beside the kind of content in the top four.
constexpr uint16_t kInterleaved = 0x0200;
constexpr uint16_t kPlainAngles = 0x0001;
constexpr uint16_t kFlaggedAngles = 0x0002;
constexpr uint16_t kObjectWithAttributes = 0x4100;

/// Without video, the bits of the first reference picture lengthen the duration.
HRESULT WriteVobuEntries(FieldWriter& out, std::span<const TmapEntry> entries, bool hasVideo) {
  constexpr int kSizeBits = 13;
  constexpr int kDurationShift = 14;
  constexpr uint32_t kDurationMask = 0x7F;
  constexpr int kFirstReferenceShift = 21;
  if (entries.size() > UINT16_MAX) return ORV_E_INCONSISTENT;
  for (const TmapEntry& entry : entries) {
    // With video, the first reference size starts at bit 21, the frames take bits 14 to 20, and
    // the sectors take bits 0 to 12. A reference of 20 sectors, 15 frames and 300 sectors give
    // 0x0283C12C. Without video the frames start at bit 13, and the same frames and sectors give
    // 0x0001E12C.
    const uint64_t timing = hasVideo
                                ? uint64_t{entry.firstReferenceSectors} << kFirstReferenceShift |
                                      (entry.frames & kDurationMask) << kDurationShift
                                : uint64_t{entry.frames} << kSizeBits;
    // The 64-bit sum makes an overflow visible before Be32 narrows it: a reference of 2048
    // sectors, or 8192 sectors in a VOBU, is refused.
    if (timing > UINT32_MAX || entry.sectors >> kSizeBits != 0) return ORV_E_INCONSISTENT;
    out.Be32(timing | entry.sectors);
  }
  return S_OK;
}

/// Appends the VOBU entries of `vob` and fills in the search pointer at `pointerOffset`.
HRESULT AppendEvob(std::vector<uint8_t>& map, size_t pointerOffset, size_t evobNumber,
                   const CVobFile& file, const VobRecord& vob, bool hasVideo) {
  const std::vector<TmapEntry> entries = file.TmapEntries(vob);
  // The pointer must be written before the entries are appended, since the current end of the map
  // is where they will begin. It is addressed by offset because the vector may reallocate as it
  // grows.
  FieldWriter(map).At(pointerOffset).Be32(map.size()).Be16(evobNumber).Be16(entries.size());
  FieldWriter out = FieldWriter::Appending(map);
  return WriteVobuEntries(out, entries, hasVideo);
}

/// Appends the interleaved units of all angles in the order of the file, and gives their count.
size_t AppendUnits(std::vector<uint8_t>& map, std::span<const VobRecord> angles) {
  std::vector<AngleRun> units;
  for (const VobRecord& angle : angles) {
    units.insert(units.end(), angle.angleRuns.begin(), angle.angleRuns.end());
  }
  // The runs were collected angle by angle. Sorting restores the file order: runs at 0 and 200 of
  // one angle and at 100 and 300 of another become 0, 100, 200, 300.
  std::ranges::sort(units, {}, &AngleRun::firstSector);
  FieldWriter out = FieldWriter::Appending(map);
  for (const AngleRun& unit : units) out.Be32(unit.firstSector).Be16(unit.vobuCount);
  return units.size();
}

/// Pads the map and writes what both headers begin with; the writer stands at the VTI's name.
FieldWriter BeginHeader(std::vector<uint8_t>& map, uint16_t type, size_t evobCount,
                        size_t unitsOffset, size_t attributesOffset) {
  const size_t sectors = PadToSector(map);
  FieldWriter out(map);
  out.Text("HDDVD_TMAP00").Be32(sectors - 1).Zeros(2).Be16(kHdDvdVersion).Be16(type);
  out.At(kCountsOffset).Be16(evobCount).Be32(unitsOffset).Be32(attributesOffset);
  return out.At(kVtiNameOffset);
}

}  // namespace

HRESULT WriteHdDvdTmap(const FolderPath& root, std::string_view name, const CVobFile& file,
                       std::span<const VobRecord> vobs, size_t firstEvobNumber, HdContent content) {
  // Room for the pointers of all EVOBs is reserved up front. With two angles the first entries
  // begin at 384 + 2 * 32 = 448.
  std::vector<uint8_t> map(kTitleHeaderBytes + vobs.size() * kPointerBytes);
  for (size_t i = 0; i < vobs.size(); ++i) {
    RETURN_IF_FAILED(AppendEvob(map, kTitleHeaderBytes + i * kPointerBytes, firstEvobNumber + i,
                                file, vobs[i], /*hasVideo=*/true));
  }

  // The content kind goes into the top four bits. A block of plain angles in standard content ends
  // up as 0x1201, one with flagged angles as 0x1202.
  auto type = static_cast<uint16_t>(static_cast<int>(content) << 12);
  size_t unitsOffset = kNoOffset;
  size_t unitCount = 0;
  if (vobs.size() > 1) {
    // The flags of the first angle decide for the whole block.
    const bool flagged = (vobs[0].angleFlags & (kSeamlessAngleFlag | kNoAngleJumpsFlag)) != 0;
    type |= kInterleaved | (flagged ? kFlaggedAngles : kPlainAngles);
    // Taken before AppendUnits grows the map, so it is the offset of the first unit.
    unitsOffset = map.size();
    unitCount = AppendUnits(map, vobs);
  }

  FieldWriter header = BeginHeader(map, type, vobs.size(), unitsOffset, kNoOffset);
  header.Text(kVtiBaseName).Text(".VTI").At(kAfterVtiNameOffset).Be32(unitCount);
  return WriteWithBackup(root, name, ".MAP", map);
}

HRESULT WriteAdvObjTmap(const FolderPath& root, const std::string& name, const CVobFile& file,
                        const EvobAttributeRecord& attributes, bool hasVideo) {
  // The file must hold at least one VOB; front() on an empty list is undefined.
  const VobRecord& vob = file.Vobs().front();
  std::vector<uint8_t> map(kObjectHeaderBytes + kPointerBytes);
  RETURN_IF_FAILED(AppendEvob(map, kObjectHeaderBytes, /*evobNumber=*/0, file, vob, hasVideo));
  // The attributes follow the entries directly. Ten VOBUs of 4 bytes after the 640-byte header and
  // one 32-byte pointer put them at offset 712.
  const size_t attributesOffset = map.size();
  FieldWriter::Appending(map).Bytes(attributes);

  BeginHeader(map, kObjectWithAttributes, 1, kNoOffset, attributesOffset)
      .Fill(kMaxEvobFileNameBytes, 0xFF)  // no VTI
      .At(kAfterVtiNameOffset)
      .Text(name + ".EVO", kMaxEvobFileNameBytes + 1)
      .Be32(vob.startPts);
  return WriteWholeFile(InObjectFolder(root, name + ".MAP"), map);
}

}  // namespace orvalt
