/*
 * Prepares the single sub-picture unit of a menu and sends it together with the menu's button
 * data. Encode gets the pixel fields either by coding a BMP or by taking them from a ready unit,
 * builds new control sequences for them in both cases, and then hands the unit to the pack writer.
 * It has to succeed before WritePack is called, whose first call also makes GetHli start to
 * deliver.
 */
#include "menu/subpicture/subpic_bitmap_source.h"

#include "engine/io/byte_stream.h"
#include "menu/subpicture/ready_unit.h"
#include "menu/subpicture/subpic_bitmap.h"
#include "streams/analysis/mpeg_analyser.h"

namespace orvalt {
namespace {

/// No contrast: only a button's colours make anything visible.
constexpr std::array<ZSUBPIC_COLOR, 4> kMenuColours = {{{1, 0}, {7, 0}, {0, 0}, {5, 0}}};

}  // namespace

CSubpicBitmapSource::CSubpicBitmapSource(uint8_t streamNumber, bool pal)
    : CSubpicSource(false, streamNumber), m_format{.pal = pal}, m_unit(m_format) {}

HRESULT CSubpicBitmapSource::Encode(const char* path, IByteStream* stream, uint32_t startPts,
                                    const DvdHli& hli) {
  ComPtr<IByteStream> source = stream;
  if (!source) RETURN_IF_FAILED(CreateFileStream(path, source.Put()));
  BmpHeader header;
  RETURN_IF_FAILED(ReadBmpHeader(*source, &header));
  RETURN_IF_FAILED(header.IsBitmap() ? EncodeBitmap(*source, header) : LoadUnitFile(*source));
  // Has to follow the fields, which either branch above puts into m_unit.
  RETURN_IF_FAILED(m_unit.BuildControlSequences(
      {.y = kFirstSubpicLine, .size = m_format.Screen(), .forced = true, .colours = kMenuColours}));

  m_startPts = startPts;
  m_writer.BeginUnit(m_unit.Bytes(), startPts);
  m_hli = hli;
  // Only the copy is changed: the buttons start at the same time as the unit, whatever start time
  // the caller's data had.
  FieldWriter(m_hli).At(kDvdHliStartTimeOffset).Be32(startPts);
  return S_OK;
}

HRESULT CSubpicBitmapSource::WritePack(PackSpan pack) {
  m_hliValid = true;
  return CSubpicSource::WritePack(pack);
}

// Leaves `hli` untouched and returns false until the first pack has been asked for; after that
// each call gets the same data, whatever its times.
bool CSubpicBitmapSource::GetHli(uint32_t /*vobuStart*/, uint32_t /*vobuEnd*/, DvdHli* hli) {
  if (m_hliValid) *hli = m_hli;
  return m_hliValid;
}

HRESULT CSubpicBitmapSource::EncodeBitmap(IByteStream& stream, const BmpHeader& header) {
  const PixelSize size = {header.width, header.height};
  if (!header.IsTrueColour() || size != m_format.Screen()) return ORV_E_BITMAP_FORMAT;
  std::vector<uint8_t> pixels(size.Area());
  RETURN_IF_FAILED(ReadBmpPixelMap(stream, header, BmpHeader::kBytes, m_format, pixels));
  return m_unit.EncodeFields(pixels, size);
}

HRESULT CSubpicBitmapSource::LoadUnitFile(IByteStream& stream) {
  MpegFileInfo info = {};
  RETURN_IF_FAILED(AnalyseMpegFileByStream(&stream, &info));
  const bool hasSubpictures = info.nNumSubpictures != 0 && info.nSubpictureMask != 0;
  if (info.nStreamKind != ZKIND_MPEG2_PROGRAM || !hasSubpictures) return ORV_E_SUBPICTURE_SOURCE;

  CMediaStream media;
  RETURN_IF_FAILED(media.OpenStream(&stream, ZSELECT_SUBPICTURE));
  std::vector<uint8_t> unit;
  UnitTimes times;
  const HRESULT result = ReadReadyUnit(media, &unit, &times);
  RETURN_IF_FAILED(result);
  // S_FALSE, for a stream that ends within the unit, passes the macro above and has to be caught
  // here.
  if (result != S_OK || times.pts == ZPTS_NONE) return ORV_E_SUBPICTURE_SOURCE;

  const std::optional<UnitLayout> layout = FindUnitLayout(unit);
  if (!layout) return ORV_E_SUBPICTURE_SOURCE;
  // Cut off where the first control sequence begins, so none of the old commands are taken over.
  m_unit.AdoptFields(std::span(unit).first(layout->tableOffset), layout->bottomFieldOffset);
  return S_OK;
}

}  // namespace orvalt
