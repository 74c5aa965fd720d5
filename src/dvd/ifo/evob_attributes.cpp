/*
 * Turns the stream attributes of a VOB into a fixed 1024-byte record. OfStandardContent gathers
 * them from the project data, and Encode lays them out at fixed offsets. Between the two, an
 * absent sub-picture stream is ZDVD_NO_STREAM; in the record it is a zero byte.
 */
#include "dvd/ifo/evob_attributes.h"

#include "engine/io/field_writer.h"

namespace orvalt {
namespace {

// Where each list of the record begins; each has room for its longest form.
constexpr size_t kMainAudioOffset = 14;
// The 34 bytes between offsets 14 and 48 hold a 2-byte count and eight audio entries of 4 bytes.
constexpr size_t kDownmixesOffset = 48;
constexpr size_t kSubAudioOffset = 192;
// The 162 bytes up to the first palette hold a 2-byte count and 32 entries of 5 bytes: the coding
// and four stream numbers.
constexpr size_t kSubpicturesOffset = 228;
// Sixteen colours of 4 bytes fill the 64 bytes from here to the HD palette.
constexpr size_t kSdPaletteOffset = 390;
constexpr size_t kHdPaletteOffset = 454;

void WriteAudio(FieldWriter& out, std::span<const EvobAttributes::StreamAttribute> streams) {
  out.Be16(streams.size());
  for (const auto& attribute : streams) {
    out.U8(attribute[0] & 0xFC)   // coding
        .U8(attribute[1] & 0xE0)  // sample rate
        .U8(attribute[2] & 0xFC)  // quantisation and channels
        .U8(0);
  }
}

void WriteSubpictures(FieldWriter& out, std::span<const EvobAttributes::Subpicture> subpictures) {
  constexpr uint8_t kAvailable = 0x20;
  out.Be16(subpictures.size());
  for (const auto& [coding, streams] : subpictures) {
    out.U8(coding << 5);
    for (const uint8_t number :
         {streams.nStandard, streams.nWide, streams.nLetterbox, streams.nPanScan}) {
      // The flag tells stream 0 from no stream at all, which is written as a plain 0.
      out.U8(number == ZDVD_NO_STREAM ? 0 : kAvailable | (number & ZDVDEX_SUBPIC_NUMBER_MASK));
    }
  }
}

void WritePalette(FieldWriter& out, std::span<const YCbCr> palette) {
  for (const YCbCr& colour : palette) out.U8(0).U8(colour.y).U8(colour.cr).U8(colour.cb);
}

EvobAttributes::Subpicture SubpictureOf(const SubpictureAttr& entry) {
  // The second attribute byte has a bit for each kind of display that the stream serves.
  const auto ifServed = [&](uint8_t displayBit, uint8_t number) -> uint8_t {
    // A stream number counts only if its display bit is set; otherwise ZDVD_NO_STREAM replaces it,
    // whatever the entry holds. Note the bits below: letterbox is 0x01 and pan-scan 0x02, against
    // the order of the fields.
    return entry.attr[1] & displayBit ? number & ZDVDEX_SUBPIC_NUMBER_MASK : ZDVD_NO_STREAM;
  };
  return {.coding = static_cast<uint8_t>(entry.attr[0] >> 5),
          .streams = {.nStandard = ifServed(0x08, entry.streams.nStandard),
                      .nWide = ifServed(0x04, entry.streams.nWide),
                      .nLetterbox = ifServed(0x01, entry.streams.nLetterbox),
                      .nPanScan = ifServed(0x02, entry.streams.nPanScan)}};
}

}  // namespace

// Copies the main streams and palettes. The contents word, the sub video, the sub audio and the
// luma key keep their zero or empty defaults.
EvobAttributes EvobAttributes::OfStandardContent(const CVobData& vob) {
  EvobAttributes attributes = {.mainVideo = vob.WriteVideoAttr(),
                               .downmixes = vob.downmixes,
                               .sdPalette = vob.sdColours,
                               .hdPalette = vob.hdColours};
  attributes.mainVideo[1] = 0;  // captions and display mode are the IFO's business
  for (const AudioEntry& entry : vob.audio) attributes.mainAudio.push_back(entry.attr);
  for (const SubpictureAttr& entry : vob.subpictures) {
    attributes.subpictures.push_back(SubpictureOf(entry));
  }
  return attributes;
}

EvobAttributeRecord EvobAttributes::Encode() const {
  // Starting from zeros lets short lists leave the rest of their room, and the gaps between lists,
  // at 0.
  EvobAttributeRecord record = {};
  FieldWriter out(record);
  out.Be16(contents).Bytes(mainVideo).Bytes(subVideo).U8(lumaKeyStart).U8(lumaKeyEnd);
  WriteAudio(out.At(kMainAudioOffset), mainAudio);
  // At moves the writer itself, so the coefficients follow from here. Unlike the other stream
  // lists, this one has no count in front.
  out.At(kDownmixesOffset);
  for (const ZDVDEX_DOWNMIX& downmix : downmixes) out.Bytes(downmix.coefficients);
  WriteAudio(out.At(kSubAudioOffset), subAudio);
  WriteSubpictures(out.At(kSubpicturesOffset), subpictures);
  WritePalette(out.At(kSdPaletteOffset), sdPalette);
  WritePalette(out.At(kHdPaletteOffset), hdPalette);
  return record;
}

}  // namespace orvalt
