/*
 * Writes the IFO of one title set and sums the set up for the video manager. The tables are added
 * first, since the head lists their sectors. The attributes are written into the head next, and
 * the summary then copies them from there, so that the video manager repeats the same bytes.
 */
#include "dvd/ifo/vtsi_writer.h"

namespace orvalt {
namespace {

// Places in the VTSI_MAT.
constexpr size_t kLastByteAt = 0x80;
constexpr size_t kAddressesAt = 0xC0;
constexpr size_t kMultichannelAt = 0x318;
constexpr size_t kHdMenuAnglesAt = 0xE8;
constexpr AttributeArea kDvdTitleArea = {0x200, 2, 8, 0x254, 32};
constexpr AttributeArea kHdMenuArea = {0xEA, 4, 8, 0x132, 32};
constexpr AttributeArea kHdTitleArea = {0x214, 4, 8, 0x25A, 32};

// How much of it, from its first attribute on, the video manager repeats.
constexpr size_t kDvdAttributeBytes = 768;
// From 0xE8 these end just before 0x47E; the 768 bytes of DVD-Video run from 0x100 to 0x400.
constexpr size_t kHdAttributeBytes = 918;

void WriteDvdAttributes(FieldWriter& mat, const DomainSettingsBlock& menu,
                        const DomainSettingsBlock& title) {
  WriteStreamAttributes(mat, kDvdMenuArea, menu);
  WriteStreamAttributes(mat, kDvdTitleArea, title);
  mat.At(kMultichannelAt);
  for (const auto& extension : title.multichannel) mat.Bytes(extension.attributes);
}

void WriteHdAttributes(FieldWriter& mat, const DomainSettingsBlock& menu,
                       const DomainSettingsBlock& title) {
  mat.At(kHdMenuAnglesAt).Be16(menu.maxAngleRun);
  WriteStreamAttributes(mat, kHdMenuArea, menu);
  WriteStreamAttributes(mat, kHdTitleArea, title);
  // Both domains share one place for these tables. The title's go first, and the menu's are used
  // only when the title has none.
  WriteDownmixTables(mat, title.downmixes.empty() ? menu : title);
}

}  // namespace

HRESULT CVtsiWriter::Write(const DiscOutput& output, uint32_t vtsNumber,
                           VtsSummary* summary) const {
  IfoFile file(output, kSectorBytes);
  // The loop below writes these to consecutive fields of the VTSI_MAT, so a changed order here
  // would put a table's sector in the field of another.
  const uint32_t tableSectors[] = {file.Add(tables.partsOfTitles),
                                   file.Add(tables.titlePgcs),
                                   file.Add(tables.menuPgcs),
                                   file.Add(tables.timeMaps),
                                   file.Add(tables.menuVob.cellAddresses),
                                   file.Add(tables.menuVob.vobuAddresses),
                                   file.Add(tables.titleVob.cellAddresses),
                                   file.Add(tables.titleVob.vobuAddresses)};
  const uint32_t vobSectors = menuVobSectors + titleVobSectors;
  // Only the low four bits are kept: 0x13 becomes 3. The head and the summary get the same value.
  const uint32_t category = titleAttributes.category & 0x0F;

  FieldWriter mat = file.BeginHead(output.hd ? "STANDARD-VTS" : "DVDVIDEO-VTS", vobSectors);
  mat.Be32(category);
  mat.At(kLastByteAt).Be32(kSectorBytes - 1);
  // With 20 sectors of IFO and 100 of menu VOB these are 20 and 120; without menus, 0 and 20.
  mat.At(kAddressesAt)
      .Be32(menuVobSectors == 0 ? 0 : file.Sectors())  // menu VOB
      .Be32(file.Sectors() + menuVobSectors);          // title VOBs
  for (const uint32_t sector : tableSectors) mat.Be32(sector);
  (output.hd ? WriteHdAttributes : WriteDvdAttributes)(mat, menuAttributes, titleAttributes);

  // On HD DVD the copy starts at the menu's angle number, two bytes before its video attributes at
  // 0xEA.
  const auto attributes = output.hd ? file.Head().subspan(kHdMenuAnglesAt, kHdAttributeBytes)
                                    : file.Head().subspan(kDvdMenuArea.videoAt, kDvdAttributeBytes);
  *summary = {2 * file.Sectors() + vobSectors, category, {attributes.begin(), attributes.end()}};
  // The summary is already set here, so it is filled in even when this fails.
  return file.WriteIfoAndBup(vtsNumber);
}

}  // namespace orvalt
