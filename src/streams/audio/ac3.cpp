/*
 * Decodes the leading fields of AC-3 and E-AC-3 frames into header structures. Both parsers read
 * bits strictly in order, so each skip must match the width of the fields it passes.
 */
#include "streams/audio/ac3.h"

#include <utility>

#include "streams/bit_reader.h"

namespace orvalt {
namespace {

// Codes 19 to 31 have no entry and give a rate of 0.
constexpr uint16_t kKilobitRates[32] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                        192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr uint32_t kSampleRates[] = {48000, 44100, 32000, 0};
constexpr uint8_t kFullChannels[] = {2, 1, 2, 3, 3, 4, 4, 5};  // by acmod

}  // namespace

uint8_t Ac3Bsid(std::span<const uint8_t> frame) {
  constexpr size_t kBsidBit = 40;
  return static_cast<uint8_t>(GetBitsAt(frame, kBsidBit, 5));
}

void SwapBytePairs(std::span<uint8_t> bytes) {
  // An odd last byte stays where it is.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

Ac3Header Ac3Header::Parse(std::span<const uint8_t> frame) {
  // The bits of cmixlev, surmixlev and dsurmod, by acmod.
  constexpr uint8_t kMixLevelBits[] = {0, 0, 2, 2, 2, 4, 2, 4};
  AudioBitReader bits(frame);
  Ac3Header header;
  bits.Skip(32);  // syncword, crc1
  header.sampleRate = kSampleRates[bits.GetBits(2)];
  // Two neighbouring size codes share one rate: 28 and 29 both give index 14, 384 kbit/s.
  header.bitRateCode = bits.GetByte(6) / 2;
  header.bitRate = kKilobitRates[header.bitRateCode] * 1000;
  bits.Skip(8);  // bsid, bsmod
  const uint32_t acmod = bits.GetBits(3);
  // Their width varies with acmod, and the LFE bit follows directly. An acmod of 7 skips 4 bits
  // and gives 5 channels, or 6 with LFE.
  bits.Skip(kMixLevelBits[acmod]);
  header.channels = kFullChannels[acmod] + bits.GetByte(1);
  return header;
}

Eac3Header Eac3Header::Parse(std::span<const uint8_t> frame) {
  constexpr uint32_t kReducedRateCode = 3;
  constexpr uint32_t kBlocks[] = {1, 2, 3, 6};
  AudioBitReader bits(frame);
  Eac3Header header;
  bits.Skip(16);  // syncword
  header.streamType = StreamType{bits.GetByte(2)};
  bits.Skip(3);  // substreamid
  // The field counts 16-bit words less one, so 767 means 1536 bytes.
  header.frameBytes = (bits.GetBits(11) + 1) * 2;
  if (const uint32_t fscod = bits.GetBits(2); fscod == kReducedRateCode) {
    // A second rate code takes the place of the block count, which is then fixed at six; code 0
    // gives 24000 Hz.
    header.sampleRate = kSampleRates[bits.GetBits(2)] / 2;
    header.blocks = 6;
  } else {
    header.sampleRate = kSampleRates[fscod];
    header.blocks = kBlocks[bits.GetBits(2)];
  }
  header.channels = kFullChannels[bits.GetBits(3)];
  header.channels += bits.GetByte(1);  // lfeon
  return header;
}

}  // namespace orvalt
