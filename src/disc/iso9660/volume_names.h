#pragma once

#include "disc/tree/disc_entry.h"

namespace orvalt {

/// The texts of a volume's descriptors: narrow for ISO 9660, wide for Joliet and UDF.
struct VolumeNames {
  /// Null is an empty name.
  void SetVolumeName(TextRef name) {
    volume = name.ToNarrow();
    wideVolume = name.ToWide();
  }
  void SetCopyrightFile(std::string_view name) {
    copyrightFile = name;
    if (!name.empty()) copyrightFile += ";1";
  }

  std::string volume;
  WideString wideVolume;
  std::string copyrightFile;  // with its file version
};

}  // namespace orvalt
