// Elementary streams taken out of a source (class QVXDVDStream).
#pragma once

#include "orvalt/byte_stream.h"

/// Chooses what a media stream delivers. A source that is neither a program stream nor a transport
/// stream is delivered unchanged by every selector.
enum ZSTREAM_SELECTOR : int32_t {
  ZSELECT_RAW = 0,            // the source's bytes unchanged
  ZSELECT_RAW_ALIAS = 1,      // the same
  ZSELECT_VIDEO = 2,          // the first video stream
  ZSELECT_VIDEO_SURVEY = 3,   // the same, while the other streams are surveyed
  ZSELECT_AUDIO = 4,          // the first LPCM, MPEG audio, AC-3 or DTS stream
  ZSELECT_AUDIO_SURVEY = 5,   // nothing; the audio streams are surveyed
  ZSELECT_AUDIO_0 = 8,        // add the number of an audio stream, 0 to 7
  ZSELECT_SUBPICTURE = 16,    // the first sub-picture stream
  ZSELECT_SUBPICTURE_0 = 32,  // add the number of a sub-picture stream, 0 to 31
  ZSELECT_LAST = 63,          // the highest selector
};

/// Stands for a time stamp that is not known. Time stamps are the low 32 bits of the 90 kHz clock.
inline constexpr uint32_t ZPTS_NONE = 0xFFFFFFFF;

/// The form of an LPCM header, which is also its length in bytes.
enum ZLPCM_FORM : uint8_t {
  ZLPCM_FORM_NONE = 0,   // the stream has no LPCM header
  ZLPCM_FORM_DVD = 3,    // DVD-Video
  ZLPCM_FORM_HDDVD = 5,  // HD DVD
};

struct LpcmHeaderInfo {
  ZLPCM_FORM nForm;
  uint8_t header[7];  // what follows the frame count and first-access-unit pointer of a packet
};
ORVALT_ASSERT_SIZE32(LpcmHeaderInfo, 8);
ORVALT_ASSERT_OFFSET32(LpcmHeaderInfo, header, 1);

inline constexpr IID IID_IMediaStream = orvalt::ParseGuid("1c942d1d-2528-46c1-80b0-ae7491b43467");

/// One elementary stream, read from front to back.
struct IMediaStream : IUnknown {
  static constexpr IID kIids[] = {IID_IMediaStream};

  /// S_OK with fewer bytes than `count` is the end of the data.
  virtual HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual HRESULT ORVALT_CALL Rewind() = 0;
  /// How much of the source has been read.
  virtual HRESULT ORVALT_CALL GetProgress(uint32_t* percent) = 0;
  /// The latest time stamps of the stream's packets, or ZPTS_NONE. Either pointer may be null.
  virtual HRESULT ORVALT_CALL GetPts(uint32_t* pts, uint32_t* dts) = 0;
  /// The record belongs to the stream and follows its current packet.
  virtual HRESULT ORVALT_CALL GetLpcmHeader(LpcmHeaderInfo** header) = 0;
  /// The bytes left in the current packet, after moving on to the next one when there are none; 0
  /// at the end. A source without packets always gives 2048.
  virtual HRESULT ORVALT_CALL GetPayloadSize(uint32_t* bytes) = 0;
};

enum ZSTREAM_ATTRIBUTE : uint32_t {
  ZATTRIBUTE_KIND = 1,  // a uint32_t: ZSTREAM_KIND_LPCM or any other value
  ZATTRIBUTE_LPCM = 2,  // a ZLPCM_ATTRIBUTES; asked for only when the kind is LPCM
};

/// The stream holds bare LPCM samples in the order of an HD DVD packet.
inline constexpr uint32_t ZSTREAM_KIND_LPCM = 1;

/// The fields of the HD DVD LPCM header, each in the low bits of its byte.
struct ZLPCM_ATTRIBUTES {
  uint8_t bEmphasis;
  uint8_t bMute;
  uint8_t nFrameNumber;        // 5 bits
  uint8_t nQuantisation;       // 0, 1, 2 for 16, 20, 24 bits
  uint8_t nFrequency;          // 0, 1, 2 for 48, 96, 192 kHz
  uint8_t nChannelCode;        // channels - 1; 4 bits
  uint8_t nDynamicRange;       // 8 bits
  uint8_t nDownMixValidity;    // 4 bits
  uint8_t nDownMixCode;        // 4 bits
  uint8_t nChannelAssignment;  // 8 bits
  uint8_t reserved[6];
};
ORVALT_ASSERT_SIZE32(ZLPCM_ATTRIBUTES, 16);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, bMute, 1);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nFrameNumber, 2);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nQuantisation, 3);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nFrequency, 4);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nChannelCode, 5);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nDynamicRange, 6);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nDownMixValidity, 7);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nDownMixCode, 8);
ORVALT_ASSERT_OFFSET32(ZLPCM_ATTRIBUTES, nChannelAssignment, 9);

inline constexpr IID IID_IStreamAttributes =
    orvalt::ParseGuid("c83b715b-885f-4623-a5cd-e28f38a17e37");

/// Answered by a host's IByteStream whose content has no header to describe it.
struct IStreamAttributes : IUnknown {
  static constexpr IID kIids[] = {IID_IStreamAttributes};

  /// Never called.
  virtual HRESULT ORVALT_CALL Reserved() = 0;
  /// `id` is a ZSTREAM_ATTRIBUTE. A failure fails the opening of the stream.
  virtual HRESULT ORVALT_CALL GetAttribute(uint32_t id, void* value) = 0;
};

inline constexpr IID IID_IQVXDVDStreamApi =
    orvalt::ParseGuid("39a17cfa-80cd-4c4b-a695-0da34df27fcb");

/// Both methods take a ZSTREAM_SELECTOR, give ORV_E_FORMAT when a program stream lacks the stream,
/// and leave `stream` untouched when they fail. Mind their calling convention.
struct IQVXDVDStreamApi : IUnknown {
  static constexpr IID kIids[] = {IID_IQVXDVDStreamApi};

  /// The new stream holds `source` until its last release.
  virtual HRESULT ORVALT_THISCALL CreateStream(IByteStream* source, int32_t selector,
                                               IMediaStream** stream) = 0;
  /// Reads `count` files as one; each name ends with its NUL. A count below 2 means one name.
  virtual HRESULT ORVALT_THISCALL CreateStream2(const char* names, int32_t count, int32_t selector,
                                                IMediaStream** stream) = 0;
};
