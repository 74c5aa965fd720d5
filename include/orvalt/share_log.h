// The engine's log as the host sees it (class IZXShareLog).
#pragma once

#include "orvalt/base.h"

/// The source identifier of every line that the engine sends.
inline constexpr uint32_t ZXLOG_SOURCE_ENGINE = 0x10001;

enum ZXLOG_LEVEL : uint32_t {
  ZXLOG_LEVEL_STATUS = 2,  // stage announcements and timed trace lines
  ZXLOG_LEVEL_DETAIL = 3,  // "*Error: " and "*Warning: " lines, and what a job found and did
};

inline constexpr IID IID_IZXShareLogSink =
    orvalt::ParseGuid("00b85c03-68fe-430d-b52f-48832ff58cb9");

/// Implemented by the host to receive the log.
struct IZXShareLogSink : IUnknown {
  static constexpr IID kIids[] = {IID_IZXShareLogSink};

  /// The engine passes zero or null for all but `sourceId`, `level`, the format "%s" and one text.
  virtual HRESULT ORVALT_CDECL Log(uint32_t sourceId, uint32_t reserved1, const SYSTEMTIME* time,
                                   uint32_t reserved2, const uint32_t* value, uint32_t level,
                                   const char* format, ...) = 0;
};

inline constexpr IID IID_IZXShareLogApi = orvalt::ParseGuid("0bd48b59-1ec8-4b82-afed-14120d38b9fa");

struct IZXShareLogApi : IUnknown {
  static constexpr IID kIids[] = {IID_IZXShareLogApi};

  /// Attaches the one sink of the process, which the engine holds until it is replaced, detached
  /// with null or the library is unloaded. `flags` has no effect.
  virtual HRESULT ORVALT_CALL SetLogSink(IZXShareLogSink* sink, uint32_t flags) = 0;
  /// The path of the engine's library, cut to fit `size` bytes with its terminator.
  virtual HRESULT ORVALT_CALL GetModulePath(char* buffer, int32_t size) = 0;
};
