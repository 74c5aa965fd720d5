/*
 * Checks a host's arguments, clears its record and runs AnalyseMpegFile inside Guard. The plain
 * queries go through a full local record and copy out its short head; the Ex queries fill the
 * host's record directly, with all audio streams.
 */
#include "streams/analysis/zmpg_info.h"

#include <cstring>

#include "streams/analysis/mpeg_analyser.h"

namespace orvalt {
namespace {

/// The host's record may end after its first audio stream, so a whole one is filled beside it.
HRESULT GetShortInfo(const char* path, IByteStream* stream, void* info, uint32_t size) {
  // This must come before the copy below, which writes ZMPEG_SHORT_INFO_SIZE bytes whatever `size`
  // says.
  if (size < ZMPEG_SHORT_INFO_SIZE) return E_INVALIDARG;
  if (!info) return E_POINTER;
  // Cleared before the source is checked, so a call without one still leaves zeros.
  std::memset(info, 0, size);
  if (!path && !stream) return E_POINTER;
  MpegFileInfo whole = {};
  RETURN_IF_FAILED(Guard([&] { return AnalyseMpegFile(path, stream, 0, false, &whole); }));
  // Bytes of a larger record beyond the short size stay zero.
  std::memcpy(info, &whole, ZMPEG_SHORT_INFO_SIZE);
  return S_OK;
}

HRESULT GetWholeInfo(const char* path, IByteStream* stream, uint32_t reserved, MpegFileInfo* info) {
  if (!info) return E_POINTER;
  *info = {};
  if (!path && !stream) return E_POINTER;
  return Guard([&] { return AnalyseMpegFile(path, stream, reserved, true, info); });
}

}  // namespace

HRESULT CZmpgInfo::GetInfoFromFile(const char* path, MpegFileInfo* info, uint32_t size) {
  return GetShortInfo(path, nullptr, info, size);
}

HRESULT CZmpgInfo::GetInfoFromStream(IByteStream* stream, MpegFileInfo* info, uint32_t size) {
  return GetShortInfo(nullptr, stream, info, size);
}

HRESULT CZmpgInfo::GetInfoFromFileEx(const char* path, uint32_t reserved, MpegFileInfo* info) {
  return GetWholeInfo(path, nullptr, reserved, info);
}

HRESULT CZmpgInfo::GetInfoFromStreamEx(IByteStream* stream, uint32_t reserved, MpegFileInfo* info) {
  return GetWholeInfo(nullptr, stream, reserved, info);
}

}  // namespace orvalt
