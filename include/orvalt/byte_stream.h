#pragma once

#include "orvalt/base.h"

inline constexpr IID IID_IByteStream = orvalt::ParseGuid("301bd96f-d185-4027-8d35-d6b4e0ec6adc");

/// A seekable source of bytes, implemented by a host whose media are not plain files. Several
/// readers may share one stream; each holds the lock from its Seek through its Read.
struct IByteStream : IUnknown {
  static constexpr IID kIids[] = {IID_IByteStream};

  virtual HRESULT ORVALT_CALL GetSize(uint64_t* size) = 0;
  /// Moves to `position` bytes from the start.
  virtual HRESULT ORVALT_CALL Seek(uint64_t position) = 0;
  /// The end of the data is S_OK with 0 bytes read.
  virtual HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  /// The lock must be re-entrant.
  virtual HRESULT ORVALT_CALL Lock() = 0;
  virtual HRESULT ORVALT_CALL Unlock() = 0;
};

inline constexpr IID IID_ISeqRead = orvalt::ParseGuid("e532bb91-9d10-4a23-8272-8ea05ee84e2e");

/// The engine's own byte streams also answer this view without seeking.
struct ISeqRead : IUnknown {
  static constexpr IID kIids[] = {IID_ISeqRead};

  /// Always E_NOTIMPL.
  virtual HRESULT ORVALT_CALL NotImplemented() = 0;
  virtual HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual HRESULT ORVALT_CALL Lock() = 0;
  virtual HRESULT ORVALT_CALL Unlock() = 0;
};
