/*
 * Turns the host's highlight records into copies that own their memory. CopyHlis has CheckHli look
 * at each record before CopyFrom copies it, since the copying indexes arrays by the record's
 * counts and follows its pointers. Colour schemes come first, then button groups, then sub-picture
 * uses, and the first failure ends the work. Colours may name image files, whose palettes are then
 * read during the copy.
 */
#include "menu/highlight/hli_data.h"

#include <algorithm>

#include "engine/io/file_system.h"
#include "engine/log/auth_log.h"
#include "menu/image/hd_palette.h"
#include "menu/image/image.h"

namespace orvalt {
namespace {

/// `count` bytes of the host's, or none for a null pointer.
std::vector<uint8_t> CopyOfBytes(const void* bytes, size_t count) {
  // A null pointer gives an empty range whatever the count, as no offset is added to it.
  const auto* first = static_cast<const uint8_t*>(bytes);
  return {first, first ? first + count : first};
}

struct IndexedImage {
  PixelSize size;
  std::vector<uint8_t> pixels;  // empty when there is no such file
  std::vector<Rgba> palette;
};

// A null name or a file that is not there leaves `out` empty and still succeeds; other failures
// are returned. GetFileInfo is asked first so that an absent image can be told from one that does
// not load.
HRESULT LoadIndexedImage(const void* name, IndexedImage* out) {
  const auto* path = static_cast<const char*>(name);
  FileInfo file;
  const HRESULT found = path ? GetFileInfo(path, &file) : ORV_E_OPEN;
  if (found == ORV_E_OPEN) return S_OK;
  RETURN_IF_FAILED(found);

  std::unique_ptr<CImage> image;
  RETURN_IF_FAILED(CreateImage(path, &image));
  out->size = image->Size();
  out->palette.assign(image->GetPalette().begin(), image->GetPalette().end());
  out->pixels.resize(out->size.Area());
  return image->ToIndexed({.size = out->size}, out->pixels);
}

/// The sub-picture has the pixels of the selection image. So the action palette gives each of that
/// image's indices the colour that the action image has in the same place.
HRESULT ReadPalettesFromImages(const ZDVDEX_BUTTON_COLORS_EX& source,
                               HliData::ColourScheme* scheme) {
  IndexedImage selection, action;
  RETURN_IF_FAILED(LoadIndexedImage(source.pSelectionPalette, &selection));
  RETURN_IF_FAILED(LoadIndexedImage(source.pActionPalette, &action));
  scheme->selectionPalette = PaletteBytes(selection.palette);
  scheme->actionPalette = PaletteBytes(action.palette);
  if (selection.pixels.empty() || action.pixels.empty()) return S_OK;
  if (selection.size != action.size) return E_INVALIDARG;

  // The count is taken before the resize, which makes room for every 8-bit index: a pixel beyond
  // the palette reads a zero entry, not past the end.
  const size_t count = action.palette.size();
  action.palette.resize(kMaxPaletteEntries);
  std::array<Rgba, kMaxPaletteEntries> mapped = {};
  for (size_t i = 0; i < action.pixels.size(); ++i) {
    // A selection pixel of 5 over an action pixel of 2 puts action colour 2 into entry 5. Where
    // index 5 recurs, the last pixel decides.
    mapped[selection.pixels[i]] = action.palette[action.pixels[i]];
  }
  scheme->actionPalette = PaletteBytes(std::span(mapped).first(count));
  return S_OK;
}

HRESULT CopyColourScheme(const ZDVDEX_HLI& hli, size_t index, HliData::ColourScheme* scheme) {
  // The flag also settles the record type, and so the stride of the array, hence the cast before
  // the index.
  if (!(hli.nFlags & ZDVDEX_HLI_EXTENDED_COLORS)) {
    scheme->colours = static_cast<const ZDVDEX_BUTTON_COLORS*>(hli.pColors)[index];
    return S_OK;
  }
  const auto& source = static_cast<const ZDVDEX_BUTTON_COLORS_EX*>(hli.pColors)[index];
  scheme->colours = source.colors;
  scheme->isYCbCr = source.nFlags & ZDVDEX_COLORS_YCBCR;
  // Here the two palette pointers are file names, and the colour counts are not read.
  if (source.nFlags & ZDVDEX_COLORS_FROM_IMAGES) return ReadPalettesFromImages(source, scheme);

  scheme->selectionPalette =
      CopyOfBytes(source.pSelectionPalette, source.nNumSelectionColors * kPaletteEntryBytes);
  scheme->actionPalette =
      CopyOfBytes(source.pActionPalette, source.nNumActionColors * kPaletteEntryBytes);
  return S_OK;
}

HliData::Button CopyOfButton(const ZDVD_BUTTON& source) {
  // Ten commands are cut to 8, which makes 64 bytes, the room that an HD DVD button has.
  const size_t count = std::min<size_t>(source.nNumCommands, HliData::kMaxButtonCommands);
  HliData::Button button = {source, CopyOfBytes(source.pCommands, count * HliData::kCommandBytes)};
  button.record.pCommands = nullptr;
  return button;
}

HRESULT CheckHli(const ZDVDEX_HLI& hli, bool hdDvd) {
  if (hli.nNumButtonGroups < 1 || hli.nNumButtonGroups > HliData::kMaxGroups) {
    return Fail(ORV_E_BUTTON_GROUP_COUNT,
                "*Error: SetHLIs ZDVDEX_HLI::nNumButtonGroups (%d) out of range [1..3]\n",
                hli.nNumButtonGroups);
  }
  if (!hli.pGroups) {
    return Fail(ORV_E_NO_BUTTON_GROUPS, "*Error: SetHLIs ZDVDEX_HLI::pGroups is NULL\n");
  }
  if (hli.nNumButtonColors < 1 || hli.nNumButtonColors > HliData::kMaxColourSchemes) {
    return Fail(ORV_E_BUTTON_COLOR_COUNT,
                "*Error: SetHLIs ZDVDEX_HLI::nNumButtonColors (%d) out of range [1..3]\n",
                hli.nNumButtonColors);
  }
  if (!hli.pColors) {
    return Fail(ORV_E_NO_BUTTON_COLORS, "*Error: SetHLIs ZDVDEX_HLI::pColors is NULL\n");
  }
  const size_t slots = hdDvd ? HliData::kHdButtonSlots : HliData::kDvdButtonSlots;
  // The group count has been checked by now, so this cannot divide by zero. Three groups leave 12
  // buttons each on DVD-Video and 16 on HD DVD.
  const int limit = static_cast<int>(slots / hli.nNumButtonGroups);
  if (hli.nNumButtons < 1 || hli.nNumButtons > limit) {
    return Fail(ORV_E_BUTTON_COUNT,
                "*Error: SetHLIs ZDVDEX_HLI::nNumButtons %d out of range [1..%d]\n",
                hli.nNumButtons, limit);
  }
  for (const ZDVDEX_BUTTON_GROUP& group : std::span(hli.pGroups, hli.nNumButtonGroups)) {
    if (!group.pButtons) return ORV_E_NO_BUTTONS;
  }
  return S_OK;
}

}  // namespace

HRESULT HliData::CopyFrom(const ZDVDEX_HLI& source) {
  *this = {.record = source};
  // The copying below reads from `source`, which still has its pointers; the record loses these
  // three so that it does not lead to the host's memory.
  record.pColors = nullptr;
  record.pGroups = nullptr;
  record.pSubPicUses = nullptr;

  for (size_t i = 0; i < source.nNumButtonColors; ++i) {
    RETURN_IF_FAILED(CopyColourScheme(source, i, &colourSchemes.emplace_back()));
  }
  for (const ZDVDEX_BUTTON_GROUP& group : std::span(source.pGroups, source.nNumButtonGroups)) {
    std::vector<Button>& buttons = groups.emplace_back();
    for (const ZDVD_BUTTON& button : std::span(group.pButtons, source.nNumButtons)) {
      buttons.push_back(CopyOfButton(button));
    }
  }
  subpictureUses =
      CopyOfBytes(source.pSubPicUses, std::min<size_t>(source.nNumSubPicUses, kMaxSubpictureUses));
  return S_OK;
}

HRESULT CopyHlis(int32_t nNumHlis, const ZDVDEX_HLI* pHlis, bool hdDvd,
                 std::vector<HliData>* hlis) {
  if (nNumHlis < 0) {
    return Fail(E_INVALIDARG, "*Error: SetHLIs invalid nNumHlis value %d\n", nNumHlis);
  }
  if (nNumHlis > 0 && !pHlis) return E_INVALIDARG;
  // Bad arguments leave `hlis` as it was. A record that fails later leaves the copies made so far
  // in it.
  hlis->clear();
  for (const ZDVDEX_HLI& hli : std::span(pHlis, nNumHlis)) {
    RETURN_IF_FAILED(CheckHli(hli, hdDvd));
    RETURN_IF_FAILED(hlis->emplace_back().CopyFrom(hli));
  }
  return S_OK;
}

}  // namespace orvalt
