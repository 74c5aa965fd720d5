#include "streams/audio/mpeg_audio.h"

namespace orvalt {
namespace {

/// By layer and bitrate_index.
constexpr uint16_t kKilobitRates[4][16] = {
    {},
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
constexpr uint32_t kSampleRates[] = {44100, 48000, 32000, 0};
constexpr uint32_t kSingleChannelMode = 3;

}  // namespace

MpegAudioHeader MpegAudioHeader::Parse(uint32_t word) {
  MpegAudioHeader header;
  header.layerCode = word >> 17 & 3;
  header.layer = (4 - header.layerCode) % 4;
  header.bitRate = kKilobitRates[header.layer][word >> 12 & 15] * 1000;
  header.sampleRate = kSampleRates[word >> 10 & 3];
  header.channels = (word >> 6 & 3) == kSingleChannelMode ? 1 : 2;
  return header;
}

}  // namespace orvalt
