// What a source holds, and which discs it is fit for (class ZmpgInfo).
#pragma once

#include "orvalt/media_stream.h"

enum ZMPEG_STREAM_KIND : uint32_t {
  ZKIND_ELEMENTARY = 0,     // no multiplex
  ZKIND_MPEG1_PROGRAM = 1,  // ISO/IEC 11172-1 system stream
  ZKIND_MPEG2_PROGRAM = 2,  // ISO/IEC 13818-1 program stream
  ZKIND_TRANSPORT = 3,      // ISO/IEC 13818-1 transport stream
};

enum ZMPEG_CONTAINER : uint32_t {
  ZCONTAINER_PLAIN = 0,  // neither of the others
  ZCONTAINER_CDXA = 1,   // a RIFF file of CD-XA sectors
  ZCONTAINER_VOB = 2,    // the stream has DVD navigation packs
};

enum ZMPEG_VIDEO_TYPE : uint32_t {
  ZVIDEO_NONE = 0,   // no video was found
  ZVIDEO_MPEG1 = 1,  // ISO/IEC 11172-2
  ZVIDEO_MPEG2 = 2,  // ISO/IEC 13818-2
  ZVIDEO_H264 = 3,   // ISO/IEC 14496-10
  ZVIDEO_VC1 = 4,    // SMPTE 421M, Advanced Profile
};

enum ZMPEG_AUDIO_TYPE : uint32_t {
  ZAUDIO_NONE = 0,    // not recognised
  ZAUDIO_LPCM = 1,    // linear PCM with a DVD-Video or HD DVD header
  ZAUDIO_MPEG = 2,    // MPEG audio of any layer
  ZAUDIO_AC3 = 3,     // AC-3
  ZAUDIO_DTS = 4,     // DTS and DTS-HD
  ZAUDIO_SDDS = 5,    // SDDS
  ZAUDIO_MLP = 6,     // MLP and TrueHD
  ZAUDIO_DTS_HD = 7,  // DTS-HD as a host may name it; the analysis reports ZAUDIO_DTS
  ZAUDIO_EAC3 = 8,    // E-AC-3
  ZAUDIO_WAV = 10,    // PCM in a WAV file
  ZAUDIO_AIFF = 11,   // PCM in an AIFF file
};

/// Other values are those of the MPEG-2 aspect_ratio_information.
enum ZMPEG_ASPECT : uint32_t {
  ZASPECT_SQUARE = 1,  // square samples, or not determined
  ZASPECT_4_3 = 2,     // a 4:3 display
  ZASPECT_16_9 = 3,    // a 16:9 display
};

enum ZMPEG_FIELD_ORDER : uint8_t {
  ZFIELDS_PROGRESSIVE = 0,   // also reported for H.264 and VC-1
  ZFIELDS_BOTTOM_FIRST = 1,  // bottom field first
  ZFIELDS_TOP_FIRST = 2,     // top field first
};

/// The bits of the video, audio and stream flags.
enum ZMPEG_FITNESS : uint32_t {
  ZFIT_DVD = 0x1,             // meets DVD-Video
  ZFIT_VCD_STREAM = 0x2,      // is multiplexed as a Video CD track already (stream flags only)
  ZFIT_VCD = 0x4,             // meets Video CD
  ZFIT_VCD_ACCEPTED = 0x8,    // is accepted for a Video CD
  ZFIT_SVCD_STREAM = 0x10,    // is multiplexed as a Super Video CD track already (likewise)
  ZFIT_SVCD = 0x20,           // meets Super Video CD
  ZFIT_SVCD_ACCEPTED = 0x40,  // is accepted for a Super Video CD
  ZFIT_DVD_TOLERATED = 0x80,  // is accepted for a DVD although size or rate may be off the standard
  ZFIT_DVD_ACCEPTED = 0x200,  // is accepted for a DVD or HD DVD
  ZFIT_HDDVD = 0x400,         // meets HD DVD
  ZFIT_DVD_ANY = ZFIT_DVD | ZFIT_DVD_TOLERATED | ZFIT_DVD_ACCEPTED,  // DVD authoring needs one
};

inline constexpr uint8_t ZCHROMA_420 = 1;           // the MPEG-2 chroma_format of 4:2:0
inline constexpr uint8_t ZGOP_NOT_MEASURED = 0xFF;  // the stream has no second GOP
/// Bit of nDisplayFlags: the MPEG-2 display extension turns 4:3-coded pictures into 16:9.
inline constexpr uint8_t ZDISPLAY_FORCED_16_9 = 0x1;
inline constexpr uint32_t ZMPEG_MAX_AUDIO = 8;  // audio records in an MpegFileInfo

struct MpegAudioInfo {
  ZMPEG_AUDIO_TYPE nType;
  uint32_t nChannels;
  uint32_t nBitsPerSample;
  uint32_t nSampleRate;  // Hz
  uint32_t nLayer;       // of MPEG audio, 1 to 3
  uint32_t nBitRate;     // bit/s
  uint32_t nFlags;       // ZMPEG_FITNESS
  uint32_t reserved1;
  uint32_t nFirstPts;  // or ZPTS_NONE
  uint8_t nBsid;       // of AC-3 and E-AC-3
  uint8_t reserved2[27];
};
ORVALT_ASSERT_SIZE32(MpegAudioInfo, 64);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nChannels, 4);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nBitsPerSample, 8);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nSampleRate, 12);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nLayer, 16);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nBitRate, 20);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nFlags, 24);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nFirstPts, 32);
ORVALT_ASSERT_OFFSET32(MpegAudioInfo, nBsid, 36);

struct MpegFileInfo {
  ZMPEG_STREAM_KIND nStreamKind;
  ZMPEG_CONTAINER nContainer;
  uint32_t nMuxRate;        // bit/s
  uint32_t nVideoPackSize;  // bytes of the first video pack
  uint32_t nAudioPackSize;  // bytes of the first audio pack
  uint32_t nStreamFlags;    // ZMPEG_FITNESS that the video and every audio record share
  uint8_t reserved1[8];
  ZMPEG_VIDEO_TYPE nVideoType;
  uint32_t nWidth;
  uint32_t nHeight;
  uint32_t nFrameRate;     // frames in 1000 seconds; 0 for a rate that MPEG-2 has no code for
  uint32_t nAspect;        // ZMPEG_ASPECT; always 4:3 for MPEG-1
  uint32_t nVideoBitRate;  // bit/s
  uint8_t nGopLength;      // pictures, or ZGOP_NOT_MEASURED
  uint8_t reserved2[3];
  uint8_t nChromaFormat;
  uint8_t bSeqHeaderEveryGop;
  uint8_t bVbr;
  ZMPEG_FIELD_ORDER nFieldOrder;
  uint32_t nVideoFlags;  // ZMPEG_FITNESS
  uint32_t reserved3;
  uint32_t nNumSubpictures;  // announced by the DVD navigation data
  uint32_t nFirstPts;        // of the first coded picture, or ZPTS_NONE
  uint32_t nStartPts;        // at which the first coded picture is decoded, or ZPTS_NONE
  uint32_t nSubpictureMask;  // bit n: sub-picture stream n is present
  uint8_t reserved4[6];
  uint8_t nDisplayFlags;
  uint8_t nNumKnownAudio;  // records of a type that the engine can multiplex
  uint32_t nNumAudio;      // streams found, which may be more than the records filled
  MpegAudioInfo audio[ZMPEG_MAX_AUDIO];
};
ORVALT_ASSERT_SIZE32(MpegFileInfo, 612);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nContainer, 4);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nMuxRate, 8);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nVideoPackSize, 12);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nAudioPackSize, 16);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nStreamFlags, 20);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nVideoType, 32);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nWidth, 36);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nHeight, 40);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nFrameRate, 44);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nAspect, 48);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nVideoBitRate, 52);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nGopLength, 56);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nChromaFormat, 60);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, bSeqHeaderEveryGop, 61);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, bVbr, 62);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nFieldOrder, 63);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nVideoFlags, 64);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nNumSubpictures, 72);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nFirstPts, 76);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nStartPts, 80);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nSubpictureMask, 84);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nDisplayFlags, 94);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nNumKnownAudio, 95);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, nNumAudio, 96);
ORVALT_ASSERT_OFFSET32(MpegFileInfo, audio, 100);

/// The short form of MpegFileInfo ends after its first audio record.
inline constexpr uint32_t ZMPEG_SHORT_INFO_SIZE =
    offsetof(MpegFileInfo, audio) + sizeof(MpegAudioInfo);

inline constexpr IID IID_IZmpgInfoQuery = orvalt::ParseGuid("ee8bce3a-d0f9-4ce5-a717-ed91def8e3d1");

/// Describes the video and the first audio stream. `size` bytes, at least ZMPEG_SHORT_INFO_SIZE,
/// are zeroed first. A source that cannot be opened or is not recognised gives S_OK and zeros.
struct IZmpgInfoQuery : IUnknown {
  static constexpr IID kIids[] = {IID_IZmpgInfoQuery};

  virtual HRESULT ORVALT_CALL GetInfoFromFile(const char* path, MpegFileInfo* info,
                                              uint32_t size) = 0;
  virtual HRESULT ORVALT_CALL GetInfoFromStream(IByteStream* stream, MpegFileInfo* info,
                                                uint32_t size) = 0;
};

inline constexpr IID IID_IZmpgInfoQueryEx =
    orvalt::ParseGuid("188f4576-a935-464a-847b-e29d2daa0f40");

/// As IZmpgInfoQuery, but fills the whole record. `reserved` must be 0.
struct IZmpgInfoQueryEx : IUnknown {
  static constexpr IID kIids[] = {IID_IZmpgInfoQueryEx};

  virtual HRESULT ORVALT_CALL GetInfoFromFileEx(const char* path, uint32_t reserved,
                                                MpegFileInfo* info) = 0;
  virtual HRESULT ORVALT_CALL GetInfoFromStreamEx(IByteStream* stream, uint32_t reserved,
                                                  MpegFileInfo* info) = 0;
};
