#pragma once

#include <string>

#include "dvd/hddvd/evob_data.h"
#include "dvd/ifo/evob_attributes.h"

namespace orvalt {

enum class EvobFolder {
  kTitles,   // HVDVD_TS, where the VTI describes it
  kObjects,  // ADV_OBJ, where its own time map does
};

/// An EVOB of advanced content as the host has added it.
struct EvobRecord {
  /// E_INVALIDARG when `baseName` is not a plain file name, or there is nothing to multiplex.
  [[nodiscard]] HRESULT Set(const ZDVDEX_EVOB& description, const char* baseName,
                            EvobFolder folder);
  std::string FileName() const { return name + ".EVO"; }

  std::string name;  // of its files, without extension; the angles of a block share it
  CEvobData data;
  EvobAttributes attributes;
};

}  // namespace orvalt
