/*
 * Turns what a provider delivers into units, one for each call of MakeUnit. A bitmap is fetched
 * into a temporary buffer and checked, its frame numbers become times, and then one of three ways
 * is taken: a finished unit is copied, a pixel map is coded with a control table built here, or
 * the fields are coded here and the provider supplies the table. The buttons take a separate path,
 * through a schedule that Init sets up.
 */
#include "menu/subpicture/subpic_provider_source.h"

#include <algorithm>
#include <memory>

namespace orvalt {
namespace {

/// A pixel map may be so many times as high as the screen, if it is narrow enough.
constexpr uint32_t kMaxScreenHeights = 4;

// An end that does not lie after the start gives 0, which stands for an open end, where a plain
// subtraction would wrap to a huge duration.
uint32_t DurationFrames(const SubPicInfo& info) {
  return info.nEndFrame > info.nStartFrame ? info.nEndFrame - info.nStartFrame : 0;
}

}  // namespace

// `m_unit` is built from `m_format`, not from the parameter, and so relies on `m_format` being
// declared before it.
CSubpicProviderSource::CSubpicProviderSource(bool hdPacks, uint8_t streamNumber,
                                             const SubpicFormat& format)
    : CSubpicSource(hdPacks, streamNumber),
      m_format(hdPacks ? format : SubpicFormat{.pal = format.pal}),
      m_unit(m_format) {}

HRESULT CSubpicProviderSource::Init(ISubPicStream& provider, uint32_t startPts,
                                    std::span<const HliData> buttonSets) {
  RETURN_IF_FAILED(provider.Reset());
  // The provider and the base time must be set before NextUnit, which calls MakeUnit at once and
  // needs both.
  m_provider = &provider;
  m_basePts = startPts;
  if (!m_writer.IsHd()) m_buttons = DvdHliSchedule(buttonSets, startPts, m_format.TicksPerFrame());
  return NextUnit();
}

bool CSubpicProviderSource::GetHli(uint32_t vobuStart, uint32_t vobuEnd, DvdHli* hli) {
  return m_buttons.GetHli(vobuStart, vobuEnd, m_writer.PtsOrigin(), hli);
}

HRESULT CSubpicProviderSource::MakeUnit(std::span<const uint8_t>* unit) {
  // A provider may have been set up for HD DVD although the disc is not one, so there is always
  // room for its largest bitmap. What is never written costs no memory.
  const auto room = std::make_unique_for_overwrite<uint8_t[]>(ZSUBPIC_MAX_HD_PIXELS);
  // Only the part that may be coded is cleared and read. Clearing gives index 0 to the pixels that
  // a provider leaves untouched.
  const std::span<uint8_t> pixels(room.get(), MaxPixels());
  std::ranges::fill(pixels, 0);

  uint32_t width = 0, height = 0;
  SubPicInfo info = {};
  const HRESULT result = m_provider->GetBitmap(&width, &height, pixels.data(), &info);
  // S_FALSE passes through here as well as errors; NextUnit takes it as the end of the stream and
  // clears the times.
  if (result != S_OK) return result;
  if (!IsAcceptable(info.nKind, width, height)) return E_INVALIDARG;
  SetTimes(info);

  if (info.nKind == ZSUBPIC_READY_UNIT) {
    RETURN_IF_FAILED(CopyReadyUnit(info));
    *unit = m_readyUnit;
    return S_OK;
  }
  // From here the unit is coded into `m_unit`. Like `m_readyUnit`, it is a member because the span
  // given out must stay valid after this method returns.
  const PixelSize size = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
  RETURN_IF_FAILED(info.nKind == ZSUBPIC_HOST_TABLE ? EncodeWithHostTable(pixels, size)
                                                    : EncodePixelMap(pixels, size, info));
  *unit = m_unit.Bytes();
  return S_OK;
}

// Depends on the kind of packs, not on the screen in `m_format`.
size_t CSubpicProviderSource::MaxPixels() const {
  return SubpicFormat{.hd = m_writer.IsHd()}.MaxPixels();
}

// A ready unit brings no bitmap, so its width and height are not looked at. The product is taken
// in 64 bits because 65536 x 65536 would wrap to 0 in 32. A bitmap with a host table is bound only
// by its pixel count, a pixel map also by the screen.
bool CSubpicProviderSource::IsAcceptable(uint32_t kind, uint32_t width, uint32_t height) const {
  if (kind == ZSUBPIC_READY_UNIT) return true;
  if (width == 0 || height == 0 || uint64_t{width} * height > MaxPixels()) return false;
  if (kind != ZSUBPIC_PIXEL_MAP) return kind == ZSUBPIC_HOST_TABLE;
  const PixelSize screen = m_writer.IsHd() ? kFrame1080 : kFrame625;
  return width <= static_cast<uint32_t>(screen.width) &&
         height <= kMaxScreenHeights * screen.height;
}

// The end is rounded down to whole delay units, as the stop command in a coded unit is. At 3003
// ticks per frame, frames 30 to 90 start 90090 ticks after the base and last 180180 ticks; that is
// 175 whole units, so the end lies 179200 ticks after the start.
void CSubpicProviderSource::SetTimes(const SubPicInfo& info) {
  const uint32_t ticks = DurationFrames(info) * m_format.TicksPerFrame();
  m_startPts = m_basePts + info.nStartFrame * m_format.TicksPerFrame();
  m_endPts = DurationFrames(info) > 0 ? m_startPts + ticks / kSubpicDelayTicks * kSubpicDelayTicks
                                      : ZPTS_NONE;
}

HRESULT CSubpicProviderSource::CopyReadyUnit(const SubPicInfo& info) {
  if (!info.pUnit || info.nUnitBytes < 1 || info.nUnitBytes > kMaxReadyUnitBytes) {
    return E_INVALIDARG;
  }
  // The size field of a DVD-Video unit has 16 bits.
  if (!m_writer.IsHd() && info.nUnitBytes > kMaxDvdUnitBytes) return ORV_E_TOO_LARGE;
  m_readyUnit.assign(info.pUnit, info.pUnit + info.nUnitBytes);
  return S_OK;
}

// The fields are coded first because the provider needs the line ends to write its table.
HRESULT CSubpicProviderSource::EncodeWithHostTable(std::span<const uint8_t> pixels,
                                                   PixelSize size) {
  const ComPtr<ISubPicStreamRle> host = m_provider.As<ISubPicStreamRle>();
  if (!host) return E_INVALIDARG;
  RETURN_IF_FAILED(m_unit.EncodeFields(pixels, size));

  uint32_t tableBytes = 0;
  uint8_t* table = nullptr;
  // One count serves both fields, as both lists have the same length. With 5 lines each has 3
  // entries, and the last of the bottom field stays 0.
  const std::span<const uint32_t> top = m_unit.LineEnds(0);
  RETURN_IF_FAILED(host->GetControlTable(static_cast<uint32_t>(top.size()), top.data(),
                                         m_unit.LineEnds(1).data(), &tableBytes, &table));
  if (!table || tableBytes < 1 || tableBytes > 2 * m_unit.Capacity()) return E_INVALIDARG;
  return m_unit.AppendControlTable({table, tableBytes});
}

HRESULT CSubpicProviderSource::EncodePixelMap(std::span<const uint8_t> pixels, PixelSize size,
                                              const SubPicInfo& info) {
  SubpicDisplay display = {.x = info.nLeft,
                           .y = info.nTop,
                           .size = size,
                           .durationFrames = DurationFrames(info),
                           .forced = (info.nFlags & ZSUBPIC_FORCED) != 0,
                           .colours = std::to_array(info.colors)};
  // In the 8-bit mode without a palette from the provider, the default-constructed one is used.
  if (m_format.mode == SubpicMode::kHd8Bit && info.pPalette) {
    display.palette = HdPalette({info.pPalette, info.nNumPaletteEntries * kPaletteEntryBytes},
                                info.nFlags & ZSUBPIC_PALETTE_YCBCR);
  }
  return m_unit.Encode(pixels, display);
}

}  // namespace orvalt
