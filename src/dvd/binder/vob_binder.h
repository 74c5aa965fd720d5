#pragma once

#include "dvd/binder/disc_build.h"
#include "dvd/ifo/vmgi_writer.h"
#include "dvd/ifo/vti_writer.h"
#include "dvd/project/build_dvd_ex_base.h"

namespace orvalt {

/// Where layer 1 of the disc is to begin.
struct LayerBreak {
  std::string fileName;
  uint32_t sector = 0;  // within that file
};

/// One build of a checked VOB-model project, with what its binders have made so far.
struct VobModelBuild : DiscBuild {
  const CBuildDvdExBase& project;
  CVmgiWriter vmg = {};
  std::vector<CVtsiWriter> titleSets = {};
  std::optional<LayerBreak> layerBreak = {};
  std::vector<VtiEntry> stdEvobEntries = {};  // HD DVD: the EVOBs that advanced content may play
  std::vector<uint32_t> menuSectors = {};  // of each title set, where its menus were bound to lie
};

/// Binds one domain of a VOB-model project: multiplexes its VOBs into the domain's files and fills
/// the domain's navigation tables.
class CVobBinder final : public CBinderBase {
 public:
  CVobBinder(VobModelBuild& build, DomainId id);

  /// Also counts the domain's files as placed on the disc.
  [[nodiscard]] HRESULT BindVob();
  /// Binds a title set's menus, already bound once, anew as lying at `fileSector` on the disc:
  /// rewrites their files and tables, without progress, since the stage of the menus has ended.
  [[nodiscard]] HRESULT BindMenusAgainAt(uint32_t fileSector);

 private:
  [[nodiscard]] HRESULT MuxDomain();
  [[nodiscard]] HRESULT BindSingle(size_t index, ProgressShares& shares);
  [[nodiscard]] HRESULT BindStill(CStillPictureSequence& pictures, size_t index,
                                  ProgressShare share);
  [[nodiscard]] HRESULT BindAngleBlock(size_t first, ProgressShares& shares);
  [[nodiscard]] HRESULT OfferToAdvancedContent(size_t first);
  void LogVob(size_t index) const;
  std::string VobName(uint32_t vobId) const override;
  /// Before the navigation packs are completed.
  void LinkButtonsToCutCells();
  void PlaceLayerBreak();

  [[nodiscard]] HRESULT WriteTables();
  [[nodiscard]] HRESULT WriteTitleTables(VtsTableBuffers& tables) const;
  [[nodiscard]] HRESULT WriteMenuPgcs(CBlockMemStream& out) const;
  [[nodiscard]] HRESULT WriteFpPgc(CBlockMemStream& out) const;

  VobModelBuild& m_build;
  DomainId m_id;
  const DomainData& m_domain;
  CVobFile m_file;
  BindTarget m_target;
};

}  // namespace orvalt
