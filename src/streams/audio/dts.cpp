/*
 * Turns the bits at the head of a DTS frame into a DtsHeader and recognises the wrappings by their
 * signatures. ParseCore and ParseHdSubstream reset the header, then walk a bit reader through the
 * fields in coded order, so the width of a skipped field matters as much as that of a used one. In
 * an HD substream, ParseStaticFields yields the clock, the duration and the asset mask by which
 * ParseAssetDescriptors picks the asset to report.
 */
#include "streams/audio/dts.h"

#include "engine/io/field_reader.h"
#include "streams/bit_reader.h"

namespace orvalt {
namespace {

constexpr uint8_t kCoreChannels[64] = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};
constexpr uint32_t kCoreSampleRates[16] = {0,     8000, 16000, 32000, 0,     0,     11025, 22050,
                                           44100, 0,    0,     12000, 24000, 48000, 0,     0};
// clang-format off
constexpr uint32_t kCoreBitRates[32] = {
    32000,   56000,   64000,   96000,   112000,  128000,  192000,  224000,
    256000,  320000,  384000,  448000,  512000,  576000,  640000,  768000,
    960000,  1024000, 1152000, 1280000, 1344000, 1408000, 1411200, 1472000,
    1536000, 1920000, 2048000, 3072000, 3840000, 0, DtsHeader::kVariableRate,
    DtsHeader::kLosslessRate};
// clang-format on
constexpr uint8_t kCoreSampleBits[4] = {16, 20, 24, 24};

constexpr uint32_t kHdSampleRates[16] = {8000,  16000, 32000,  64000,  128000, 22050,
                                         44100, 88200, 176400, 352800, 12000,  24000,
                                         48000, 96000, 192000, 384000};
constexpr uint32_t kHdReferenceClocks[4] = {32000, 44100, 48000, 0};

struct StaticFields {
  uint32_t referenceClock = 0;  // Hz
  uint32_t duration = 0;        // periods of the reference clock
  uint32_t assets = 0;
  uint32_t activeAssets = 0;  // bit n: asset n of this substream is in the first presentation
};

StaticFields ParseStaticFields(AudioBitReader& bits, uint32_t substreamIndex) {
  StaticFields fields;
  fields.referenceClock = kHdReferenceClocks[bits.GetBits(2)];
  fields.duration = (bits.GetBits(3) + 1) * 512;
  if (bits.GetBit()) bits.Skip(36);  // nuTimeStamp
  const uint32_t presentations = bits.GetBits(3) + 1;
  fields.assets = bits.GetBits(3) + 1;

  // The substream masks of all presentations precede the first asset mask, so they are held for
  // the second loop. Each has one bit per substream up to this one: index 2 means 3 bits.
  uint32_t activeSubstreams[8] = {};
  for (uint32_t i = 0; i < presentations; ++i) {
    activeSubstreams[i] = bits.GetBits(substreamIndex + 1);
  }
  for (uint32_t i = 0; i < presentations; ++i) {
    for (uint32_t substream = 0; substream <= substreamIndex; ++substream) {
      // An asset mask is coded only where the substream's bit is set. With index 1 and a substream
      // mask of 2, substream 0 has none and the next 8 bits belong to substream 1.
      const uint32_t assetMask = (activeSubstreams[i] >> substream & 1) ? bits.GetBits(8) : 0;
      if (i == 0 && substream == substreamIndex) fields.activeAssets = assetMask;
    }
  }
  if (bits.GetBit()) {  // bMixMetadataEnbl
    bits.Skip(2);       // nuMixMetadataAdjLevel
    const uint32_t maskBits = (bits.GetBits(2) + 1) * 4;
    bits.Skip((bits.GetBits(2) + 1) * maskBits);  // nuMixOutChMask
  }
  return fields;
}

void ParseAssetDescriptors(AudioBitReader& bits, const StaticFields& fields, DtsHeader& header) {
  for (uint32_t asset = 0; asset < fields.assets; ++asset) {
    const size_t start = bits.BitsConsumed();
    // The size counts from its own first bit, in bytes less one: a coded 39 puts the end 320 bits
    // after the start. Skipping to that end reaches the next asset without parsing the rest of
    // this one.
    const size_t end = start + (bits.GetBits(9) + 1) * 8;
    bits.Skip(3);                                              // nuAssetIndex
    if (bits.GetBit()) bits.Skip(4);                           // nuAssetTypeDescriptor
    if (bits.GetBit()) bits.Skip(24);                          // LanguageDescriptor
    if (bits.GetBit()) bits.Skip((bits.GetBits(10) + 1) * 8);  // InfoTextString
    const uint8_t sampleBits = bits.GetByte(5) + 1;
    const uint32_t sampleRate = kHdSampleRates[bits.GetBits(4)];
    header.channels = bits.GetBits(8) + 1;
    if (fields.activeAssets >> asset & 1) {
      header.bitsPerSample = sampleBits;
      header.sampleRate = sampleRate;
      return;
    }
    if (bits.BitsConsumed() < end) bits.Skip(end - bits.BitsConsumed());
  }
}

}  // namespace

bool IsDtsCptlFile(std::span<const uint8_t> head) {
  return FieldReader(head).Text(kDtsCptlSignature.size()) == kDtsCptlSignature;
}

bool IsDtsBurst(std::span<const uint8_t> bytes) {
  constexpr size_t kSecondPreambleOffset = 24;
  FieldReader in(bytes);
  return in.Be32() == kIec61937Preamble &&
         in.At(kSecondPreambleOffset).Be32() == kIec61937Preamble &&
         in.At(kDtsBurstFrameOffset).Be32() == kDtsCoreSync;
}

uint32_t DtsBurstFrameBytes(std::span<const uint8_t> burst) {
  // The length in bits is the 16-bit word just before the frame: 16104 gives 2013 bytes, 8048
  // gives 1006.
  const uint32_t frameBits = FieldReader(burst).At(kDtsBurstFrameOffset - 2).Be16();
  const bool standard =
      frameBits == 8 * kDtsFullRateFrameBytes || frameBits == 8 * kDtsHalfRateFrameBytes;
  return standard ? frameBits / 8 : 0;
}

void DtsHeader::ParseCore(std::span<const uint8_t> frame) {
  Reset();
  AudioBitReader bits(frame);
  bits.Skip(38);  // SYNC, FTYPE, SHORT
  const bool hasCrc = bits.GetBit();
  samplesPerFrame = (bits.GetBits(7) + 1) * 32;
  frameSize = bits.GetBits(14) + 1;
  channels = kCoreChannels[bits.GetBits(6)];
  sampleRate = kCoreSampleRates[bits.GetBits(4)];
  bitRate = kCoreBitRates[bits.GetBits(5)];
  bits.Skip(10);  // MIX to ASPF
  if (const uint32_t lff = bits.GetBits(2); lff == 1 || lff == 2) ++channels;
  bits.Skip(hasCrc ? 17 : 1);  // HFLAG, HCRC
  bits.Skip(7);                // FILTS, VERNUM, CHIST
  bitsPerSample = kCoreSampleBits[bits.GetBits(3) / 2];
  // Rate code 29 names no rate, so the frame supplies it: 2013 bytes for 512 samples at 48 kHz
  // make 1509750 bit/s. The product can exceed 32 bits, and samplesPerFrame is at least 32, so the
  // division is defined.
  if (bitRate == 0) {
    bitRate = static_cast<uint32_t>(uint64_t{sampleRate} * frameSize * 8 / samplesPerFrame);
  }
  // The markers are the two highest values, so one comparison keeps both out. Other rates are
  // rounded to the nearest byte.
  byteRate = bitRate < kLosslessRate ? (bitRate + 4) / 8 : 0;
}

void DtsHeader::ParseHdSubstream(std::span<const uint8_t> frame) {
  Reset();
  hd = true;
  AudioBitReader bits(frame);
  bits.Skip(40);  // SYNCEXTSSH, UserDefinedBits
  const uint32_t substreamIndex = bits.GetBits(2);
  const bool longSizes = bits.GetBit();
  const uint32_t sizeBits = longSizes ? 20 : 16;
  bits.Skip(longSizes ? 12 : 8);  // nuExtSSHeaderSize
  frameSize = bits.GetBits(sizeBits) + 1;
  // Without static fields there is no clock or asset format to read; only hd and frameSize are
  // then set.
  if (!bits.GetBit()) return;  // bStaticFieldsPresent

  const StaticFields fields = ParseStaticFields(bits, substreamIndex);
  byteRate = static_cast<uint32_t>(uint64_t{fields.referenceClock} * frameSize / fields.duration);
  bitRate = 8 * byteRate;
  bits.Skip(fields.assets * sizeBits);  // nuAssetFsize
  ParseAssetDescriptors(bits, fields, *this);
  // The duration counts clock periods: 512 periods at 48 kHz are 1024 samples at 96 kHz. With no
  // clock or no active asset's rate, the periods themselves are reported.
  samplesPerFrame = fields.referenceClock != 0 && sampleRate != 0
                        ? fields.duration * sampleRate / fields.referenceClock
                        : fields.duration;
}

}  // namespace orvalt
