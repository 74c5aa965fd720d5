/*
 * Decodes an MPEG audio frame header by shifting fields out of one 32-bit word and looking up the
 * rates in tables, where 0 marks a code without a fixed rate. For example, 0xFFFB9064 gives Layer
 * III, 128000 bit/s, 44100 Hz and two channels.
 */
#include "streams/audio/mpeg_audio.h"

namespace orvalt {
namespace {

/// By the ID bit, layer and bitrate_index: ID 0 is MPEG-2's extension to low sampling rates
/// (ISO/IEC 13818-3, 2.4.2.3).
constexpr uint16_t kKilobitRates[2][4][16] = {
    {
        {},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
    {
        {},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
};
/// By the ID bit and sampling_frequency.
constexpr uint32_t kSampleRates[2][4] = {{22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};
constexpr uint32_t kSingleChannelMode = 3;

}  // namespace

MpegAudioHeader MpegAudioHeader::Parse(uint32_t word) {
  MpegAudioHeader header;
  const uint32_t id = word >> 19 & 1;
  header.lowSampleRate = id == 0;
  header.layerCode = word >> 17 & 3;
  // The code runs against the layer number: 3, 2 and 1 give layers 1, 2 and 3. The remainder turns
  // the reserved code 0 into 0 instead of 4, which would index past the rate table.
  header.layer = (4 - header.layerCode) % 4;
  header.bitRate = kKilobitRates[id][header.layer][word >> 12 & 15] * 1000;
  header.sampleRate = kSampleRates[id][word >> 10 & 3];
  header.channels = (word >> 6 & 3) == kSingleChannelMode ? 1 : 2;
  return header;
}

}  // namespace orvalt
