#pragma once

#include "dvd/binder/disc_build.h"
#include "dvd/ifo/search_tables.h"
#include "dvd/ifo/vtsi_writer.h"
#include "dvd/project/build_dvd.h"

namespace orvalt {

/// Binds the titles of one title set of the title model: a VOB and a PGC for each.
class CVtsBinder final : public CBinderBase {
 public:
  CVtsBinder(const DiscBuild& build, const CBuildDvdVts& vts, int vtsNumber);

  /// Fills in the tables and the size of the title domain.
  [[nodiscard]] HRESULT BindVts(CVtsiWriter& writer);

 private:
  [[nodiscard]] HRESULT BindTitle(size_t index, ProgressShare share);
  [[nodiscard]] HRESULT WriteTables(VtsTableBuffers& tables) const;
  std::string VobName(uint32_t vobId) const override {
    return Format("title %u of VTS %d", vobId, m_vtsNumber);
  }

  const DiscBuild& m_build;
  const CBuildDvdVts& m_vts;
  int m_vtsNumber;
  CVobFile m_file;
  BindTarget m_target;
  std::vector<std::optional<uint32_t>> m_pictureFrames;  // of each title that is a slide show
};

}  // namespace orvalt
