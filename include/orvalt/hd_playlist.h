// The playlists of HD DVD advanced content, each of which becomes an XML file in ADV_OBJ. A record
// stands for an element and its fields for the attributes. A null string or pointer is left out.
// Strings have at most 511 characters; times are counted in frames of the title's time base.
#pragma once

#include "orvalt/base.h"

/// A list without items, or without a pointer to them, is left out.
template <class Item>
struct ZDVDEX_PL_LIST {
  uint32_t nCount;
  const Item* pItems;
};

inline constexpr int32_t ZDVDEX_PL_ABSENT = -1;  // leaves out a field that says so
inline constexpr uint8_t ZDVDEX_PL_NONE = 255;   // the same, where the field names this value
inline constexpr uint16_t ZDVDEX_PL_ANY_LANGUAGE = 0xFFFF;  // the same, for an application

enum ZDVDEX_PL_ENCODING : uint32_t {
  ZDVDEX_PL_UTF8 = 0,   // with a byte-order mark
  ZDVDEX_PL_UTF16 = 1,  // little-endian, with a byte-order mark
};

enum ZDVDEX_PL_KIND : uint8_t {
  ZDVDEX_PL_VIDEO = 0,  // VPLISTnn.XML
  ZDVDEX_PL_AUDIO = 1,  // APLISTnn.XML, for players without a screen
};

enum ZDVDEX_PL_APERTURE : uint32_t {
  ZDVDEX_PL_APERTURE_1080 = 0,  // 1920 x 1080
  ZDVDEX_PL_APERTURE_720 = 1,   // 1280 x 720
};

enum ZDVDEX_PL_DATA_SOURCE : int32_t {
  ZDVDEX_PL_SOURCE_DISC = 0,     // the only one for a primary clip
  ZDVDEX_PL_SOURCE_STORAGE = 1,  // the player's persistent storage
  ZDVDEX_PL_SOURCE_NETWORK = 2,  // a server
};

enum ZDVDEX_PL_SYNC : int32_t {
  ZDVDEX_PL_SYNC_HARD = 0,  // the title waits until the item is loaded
  ZDVDEX_PL_SYNC_SOFT = 1,  // the item joins in when it is; not for a substitute audio-video clip
  ZDVDEX_PL_SYNC_NONE = 2,  // the item keeps its own time; not for substitute audio or subtitles
};

struct ZDVDEX_PL_CONFIGURATION {
  uint32_t nStreamingBufferSize;  // 0: left out
  uint32_t nAperture;             // ZDVDEX_PL_APERTURE or ZDVDEX_PL_NONE
  uint8_t defaultColor[3];        // red, green, blue; or Cb, Cr, Y
  uint32_t nFlags;                // ZDVD_COLORS_ARE_YCBCR
  uint32_t nTimeout;              // 0: left out
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_CONFIGURATION, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CONFIGURATION, nAperture, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CONFIGURATION, defaultColor, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CONFIGURATION, nFlags, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CONFIGURATION, nTimeout, 16);

struct ZDVDEX_PL_PARENTAL {
  uint16_t nCountry;  // see LetterCode
  uint8_t nLevel;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_PARENTAL, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PARENTAL, nLevel, 2);

struct ZDVDEX_PL_NETWORK_SOURCE {
  const WCHAR* pwszSrc;  // required
  uint32_t nNetworkThroughput;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_NETWORK_SOURCE, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_NETWORK_SOURCE, nNetworkThroughput, 4);

struct ZDVDEX_PL_TRACK {
  uint32_t nTrack;
  uint32_t nNumber;  // the angle of video, the stream of audio and sub-audio, or ZDVDEX_PL_NONE
  const WCHAR* pwszDescription;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_TRACK, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK, nNumber, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK, pwszDescription, 8);

/// A file that a title or an application needs.
struct ZDVDEX_PL_RESOURCE {
  const WCHAR* pwszSrc;  // required
  int32_t nSize;         // or ZDVDEX_PL_ABSENT
  uint32_t nTitleTimeBegin;
  uint32_t nTitleTimeEnd;
  uint32_t nPriority;
  uint8_t bMultiplexed;
  int32_t nLoadingBegin;  // or ZDVDEX_PL_ABSENT
  uint8_t bNoCache;
  const WCHAR* pwszDescription;
  ZDVDEX_PL_LIST<ZDVDEX_PL_NETWORK_SOURCE> networkSources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_RESOURCE, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, nSize, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, nTitleTimeBegin, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, nTitleTimeEnd, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, nPriority, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, bMultiplexed, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, nLoadingBegin, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, bNoCache, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, pwszDescription, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_RESOURCE, networkSources, 36);

/// What every kind of clip begins with. A primary clip does not use the last three fields.
struct ZDVDEX_PL_CLIP {
  const WCHAR* pwszId;
  uint32_t nTitleTimeBegin;
  uint32_t nTitleTimeEnd;
  const WCHAR* pwszSrc;  // required
  const WCHAR* pwszDescription;
  int32_t nClipTimeBegin;  // or ZDVDEX_PL_ABSENT
  int32_t nDataSource;     // ZDVDEX_PL_DATA_SOURCE or ZDVDEX_PL_ABSENT
  int32_t nPreload;        // or ZDVDEX_PL_ABSENT
  int32_t nSync;           // ZDVDEX_PL_SYNC or ZDVDEX_PL_ABSENT
  uint8_t bNoCache;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_CLIP, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nTitleTimeBegin, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nTitleTimeEnd, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, pwszSrc, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, pwszDescription, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nClipTimeBegin, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nDataSource, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nPreload, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, nSync, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CLIP, bNoCache, 36);

struct ZDVDEX_PL_PRIMARY_AV_CLIP {
  ZDVDEX_PL_CLIP clip;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> video;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> audio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> subVideo;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> subAudio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> subtitles;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_PRIMARY_AV_CLIP, 80);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PRIMARY_AV_CLIP, video, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PRIMARY_AV_CLIP, audio, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PRIMARY_AV_CLIP, subVideo, 56);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PRIMARY_AV_CLIP, subAudio, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_PRIMARY_AV_CLIP, subtitles, 72);

struct ZDVDEX_PL_SUBSTITUTE_AV_CLIP {
  ZDVDEX_PL_CLIP clip;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> video;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> audio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_NETWORK_SOURCE> networkSources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_SUBSTITUTE_AV_CLIP, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBSTITUTE_AV_CLIP, video, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBSTITUTE_AV_CLIP, audio, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBSTITUTE_AV_CLIP, networkSources, 56);

struct ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP {
  ZDVDEX_PL_CLIP clip;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> audio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_NETWORK_SOURCE> networkSources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP, 56);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP, audio, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP, networkSources, 48);

struct ZDVDEX_PL_SECONDARY_AV_CLIP {
  ZDVDEX_PL_CLIP clip;
  const ZDVDEX_PL_TRACK* pSubVideo;
  const ZDVDEX_PL_TRACK* pSubAudio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_NETWORK_SOURCE> networkSources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_SECONDARY_AV_CLIP, 56);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SECONDARY_AV_CLIP, pSubVideo, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SECONDARY_AV_CLIP, pSubAudio, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SECONDARY_AV_CLIP, networkSources, 48);

struct ZDVDEX_PL_SUBTITLE_SEGMENT {
  const WCHAR* pwszId;
  uint32_t nTitleTimeBegin;
  uint32_t nTitleTimeEnd;
  const WCHAR* pwszSrc;  // required
  const WCHAR* pwszDescription;
  int32_t nSync;  // ZDVDEX_PL_SYNC or ZDVDEX_PL_ABSENT
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK> subtitles;
  ZDVDEX_PL_LIST<ZDVDEX_PL_RESOURCE> resources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_SUBTITLE_SEGMENT, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, nTitleTimeBegin, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, nTitleTimeEnd, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, pwszSrc, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, pwszDescription, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, nSync, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, subtitles, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_SUBTITLE_SEGMENT, resources, 32);

struct ZDVDEX_PL_APPLICATION_SEGMENT {
  const WCHAR* pwszId;
  uint32_t nTitleTimeBegin;
  uint32_t nTitleTimeEnd;
  const WCHAR* pwszManifest;  // required
  const WCHAR* pwszDescription;
  int32_t nSync;  // ZDVDEX_PL_SYNC or ZDVDEX_PL_ABSENT
  int32_t nZOrder;
  uint8_t bAutorun;
  uint16_t nLanguage;  // see LetterCode; or ZDVDEX_PL_ANY_LANGUAGE
  int32_t nGroup;      // or ZDVDEX_PL_ABSENT
  ZDVDEX_PL_LIST<ZDVDEX_PL_RESOURCE> resources;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_APPLICATION_SEGMENT, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nTitleTimeBegin, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nTitleTimeEnd, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, pwszManifest, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, pwszDescription, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nSync, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nZOrder, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, bAutorun, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nLanguage, 30);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, nGroup, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_APPLICATION_SEGMENT, resources, 36);

struct ZDVDEX_PL_CHAPTER {
  const WCHAR* pwszId;
  uint32_t nTitleTimeBegin;
  const WCHAR* pwszDescription;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_CHAPTER, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CHAPTER, nTitleTimeBegin, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_CHAPTER, pwszDescription, 8);

struct ZDVDEX_PL_TRACK_NAV {
  uint32_t nTrack;
  uint8_t bSelectable;
  const WCHAR* pwszDescription;
  uint16_t nLanguage;  // of audio and subtitles; see LetterCode
  uint8_t nLanguageExtension;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_TRACK_NAV, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV, bSelectable, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV, pwszDescription, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV, nLanguage, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV, nLanguageExtension, 14);

struct ZDVDEX_PL_TRACK_NAV_LIST {
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK_NAV> video;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK_NAV> audio;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TRACK_NAV> subtitles;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_TRACK_NAV_LIST, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV_LIST, audio, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TRACK_NAV_LIST, subtitles, 16);

struct ZDVDEX_PL_TITLE {
  const WCHAR* pwszId;
  uint8_t bSelectable;
  uint32_t nTimeBase;  // frames per second; 0: left out
  uint32_t nTickBase;  // likewise
  uint32_t nTitleDuration;
  const WCHAR* pwszOnEnd;
  const WCHAR* pwszDisplayName;
  uint16_t nDefaultLanguage;  // see LetterCode; or ZDVDEX_PL_NONE
  const WCHAR* pwszDescription;
  ZDVDEX_PL_LIST<ZDVDEX_PL_PARENTAL> parentalLevels;
  ZDVDEX_PL_LIST<ZDVDEX_PL_PRIMARY_AV_CLIP> primaryClips;
  ZDVDEX_PL_LIST<ZDVDEX_PL_SUBSTITUTE_AV_CLIP> substituteClips;
  ZDVDEX_PL_LIST<ZDVDEX_PL_SECONDARY_AV_CLIP> secondaryClips;
  ZDVDEX_PL_LIST<ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP> substituteAudioClips;
  ZDVDEX_PL_LIST<ZDVDEX_PL_SUBTITLE_SEGMENT> subtitleSegments;
  ZDVDEX_PL_LIST<ZDVDEX_PL_APPLICATION_SEGMENT> applicationSegments;
  ZDVDEX_PL_LIST<ZDVDEX_PL_RESOURCE> resources;
  ZDVDEX_PL_LIST<ZDVDEX_PL_CHAPTER> chapters;
  const ZDVDEX_PL_TRACK_NAV_LIST* pTrackNavigation;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PL_TITLE, 112);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, bSelectable, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, nTimeBase, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, nTickBase, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, nTitleDuration, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, pwszOnEnd, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, pwszDisplayName, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, nDefaultLanguage, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, pwszDescription, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, parentalLevels, 36);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, primaryClips, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, substituteClips, 52);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, secondaryClips, 60);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, substituteAudioClips, 68);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, subtitleSegments, 76);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, applicationSegments, 84);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, resources, 92);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, chapters, 100);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PL_TITLE, pTrackNavigation, 108);

struct ZDVDEX_PLAYLIST {
  uint32_t nMajorVersion;
  uint32_t nMinorVersion;
  uint32_t nEncoding;  // ZDVDEX_PL_ENCODING
  uint8_t nKind;       // ZDVDEX_PL_KIND
  const ZDVDEX_PL_CONFIGURATION* pConfiguration;
  ZDVDEX_PL_LIST<ZDVDEX_PL_TITLE> titles;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PLAYLIST, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PLAYLIST, nMinorVersion, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PLAYLIST, nEncoding, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PLAYLIST, nKind, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PLAYLIST, pConfiguration, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PLAYLIST, titles, 20);

inline constexpr IID IID_IZhdAdvanced = orvalt::ParseGuid("338487ed-7518-436a-b2ba-1bc235844aec");

/// Answered by ZdvdVideo; needs a project of ZDVDEX_MODE_HD_DVD.
struct IZhdAdvanced : IUnknown {
  static constexpr IID kIids[] = {IID_IZhdAdvanced};

  /// Copies the record itself only: all that it points to must stay valid until Build has run,
  /// which is also when it is checked. `index`, which may be null, gets the number in the file
  /// name.
  virtual HRESULT ORVALT_CALL AddPlaylist(const ZDVDEX_PLAYLIST* playlist, uint32_t* index) = 0;
};
