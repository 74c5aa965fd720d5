#pragma once

#include "disc/cd/cd_builder_base.h"

namespace orvalt {

/// Writes the host's tree as a CD-ROM XA image of one track.
class CDataCdBuilder final : public CCdBuilderBase {
 public:
  CDataCdBuilder() : CCdBuilderBase("BuildDataCD") {}

 private:
  [[nodiscard]] HRESULT Build(uint32_t flags, PathRef imagePath, const Progress& progress) override;
};

}  // namespace orvalt
