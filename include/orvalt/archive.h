// Packs the files of an HD DVD application into one archive (class QVXArchivedData).
#pragma once

#include "orvalt/byte_stream.h"
#include "orvalt/progress.h"

enum ZARCHIVE_ENTRY_FLAGS : uint32_t {
  ZARCHIVE_SOURCE_IS_STREAM = 0x01,  // the source is pStream, not pwszPath
  ZARCHIVE_NAME_IS_NARROW = 0x02,    // the name is pszName, not pwszName
};

struct ArchiveSourceEntry {
  union {
    const WCHAR* pwszName;  // stored as it stands, in at most 255 bytes
    const char* pszName;
  };
  union {
    const WCHAR* pwszPath;
    IByteStream* pStream;
  };
  uint32_t nFlags;  // ZARCHIVE_ENTRY_FLAGS
  uint8_t nType;    // stored with the name
};
ORVALT_ASSERT_SIZE32(ArchiveSourceEntry, 16);
ORVALT_ASSERT_OFFSET32(ArchiveSourceEntry, pwszPath, 4);
ORVALT_ASSERT_OFFSET32(ArchiveSourceEntry, nFlags, 8);
ORVALT_ASSERT_OFFSET32(ArchiveSourceEntry, nType, 12);

inline constexpr IID IID_IQVXArchivedDataApi =
    orvalt::ParseGuid("bdab2245-bf21-469b-8f50-f010ebe05b5a");

struct IQVXArchivedDataApi : IUnknown {
  static constexpr IID kIids[] = {IID_IQVXArchivedDataApi};

  /// Creates or replaces the archive; `flag` goes into its header. After a failure the file stays,
  /// with 0 as the size in its header.
  virtual HRESULT ORVALT_CALL WriteArchive(int32_t count, const ArchiveSourceEntry* entries,
                                           uint8_t flag, const WCHAR* outputPath,
                                           IZprogressSink* progress) = 0;
  /// Always E_NOTIMPL.
  virtual HRESULT ORVALT_CALL NotImplemented(uint32_t, uint32_t, uint32_t, uint32_t) = 0;
};
