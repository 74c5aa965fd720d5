#pragma once

#include "dvd/binder/disc_build.h"
#include "dvd/ifo/pgc_tables.h"
#include "dvd/ifo/table_buffers.h"
#include "dvd/project/build_dvd.h"

namespace orvalt {

/// Binds the menus of the VMG or of one title set of the title model: a PGC for each, in one
/// language unit, and a VOB for each that has a picture or a video.
class CMenuBinder {
 public:
  /// `vtsNumber` is 0 for the VMG. `standard` is the rate in the times of menus without a VOB.
  CMenuBinder(DiscBuild& build, const MenuSpace& space, int vtsNumber, VideoStandard standard);

  /// Fills in the tables of the domain, and gives the size of its VOB file.
  [[nodiscard]] HRESULT BindMenu(CBlockMemStream& pgcTable, AddressTableBuffers& addressTables,
                                 uint32_t* vobSectors);

 private:
  [[nodiscard]] HRESULT MuxMenus();
  [[nodiscard]] HRESULT MuxMenu(const CPgcVob& menu);
  [[nodiscard]] HRESULT BuildCells(const CPgcVob& menu);
  [[nodiscard]] HRESULT WriteMenuPgcs(CBlockMemStream& out) const;

  DiscBuild& m_build;
  const MenuSpace& m_space;
  int m_vtsNumber;
  VideoStandard m_standard;
  CVobFile m_file;
};

}  // namespace orvalt
