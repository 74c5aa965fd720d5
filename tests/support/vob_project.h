// Describes VOB-model projects in few words. A plan owns the arrays of its record; whatever else
// the record is to say goes into `fields`.
#pragma once

#include "support/dvd_commands.h"
#include "support/engine.h"

namespace orvalt::test {

/// Cells that begin at the given frames or pictures.
std::vector<ZDVDEX_CELL> CellsAt(const std::vector<uint32_t>& starts);

struct VobPlan {
  /// The records point into the plan. The last two take only the flags of `fields`.
  ZDVDEX_VOB Record();
  ZDVDEX_STILL_VOB StillRecord(uint8_t pictureFlags = 0, uint16_t seconds = 0);
  ZDVDEX_PHOTOSET_VOB PhotoSetRecord(IPhotoSet* photos, uint8_t pictureFlags = 0);

  std::string video;               // or the still picture
  std::vector<std::string> audio;  // without any, the video's own
  std::vector<ZDVDEX_CELL> cells = CellsAt({0});
  std::vector<ZDVDEX_SUBPIC_STREAM> subpictures;
  std::vector<ZDVDEX_HLI> hlis;
  ZDVDEX_VOB fields = {};
  std::vector<ZDVDEX_AUDIO> audioRecords;  // made from `audio`; may be given to set other fields
};

/// Cells 1 to `count` of a VOB, and one cell of each angle of a block.
std::vector<ZDVDEX_PGC_CELL> CellsOfVob(uint16_t vob, uint16_t count = 1);
std::vector<ZDVDEX_PGC_CELL> AngleBlock(uint16_t firstVob, uint16_t angles, uint16_t cell = 1);

struct PgcPlan {
  /// Points into the plan.
  ZDVDEX_PGC Record();
  /// `programs`, or else a program for each cell or angle block.
  std::vector<uint16_t> Programs() const;

  std::vector<ZDVDEX_PGC_CELL> cells;
  std::vector<uint16_t> programs;
  std::vector<ZDVDEX_AUDIO_CONTROL> audio;         // {{0}, {1}} offers the VOBs' first two streams
  std::vector<ZDVDEX_SUBPIC_CONTROL> subpictures;  // {{}} offers the first on every display
  std::vector<ZDVD_COLOR> colors;
  std::vector<ZDVD_COMMAND> pre;
  std::vector<ZDVD_COMMAND> post;
  std::vector<ZDVD_COMMAND> cellCommands;
  ZDVDEX_PGC fields = {};
  std::vector<ZDVD_COMMAND> allCommands;  // made by Record
};

/// A new project with an output folder of its own. `->` reaches the interface.
class VobProject {
 public:
  explicit VobProject(ZDVDEX_MODE mode = ZDVDEX_MODE_DVD);

  IZdvdAuthorEx* operator->() const { return m_author.Get(); }
  const ComPtr<IZdvdAuthorEx>& Author() const { return m_author; }

  HRESULT SetVob(ZDVDEX_DOMAIN domain, int vts, int vob, VobPlan plan);
  HRESULT SetTitleVob(int vts, int vob, VobPlan plan);
  HRESULT SetAngles(int vts, int firstVob, uint32_t interleave, std::vector<VobPlan> angles);
  HRESULT SetTitlePgc(int vts, int pgc, PgcPlan plan);
  /// In English language unit 1 of the VMGM (`vts` 0) or a VTSM; an entry PGC unless `menuId` is 0.
  HRESULT SetMenuPgc(int vts, int pgc, uint8_t menuId, PgcPlan plan);
  /// Makes `plan` PGC `vtsTitle` of the VTS, that title of it with a chapter for each program, and
  /// the next title of the disc.
  HRESULT AddTitle(int vts, int vtsTitle, PgcPlan plan);
  HRESULT SetFirstPlay(const ZDVD_COMMAND& command);

  HRESULT Build(IZprogressSink* progress = nullptr);
  const TempFolder& Folder() const { return m_folder; }
  /// VIDEO_TS or HVDVD_TS, with a separator at its end.
  const std::string& DiscFolder() const { return m_discFolder; }

 private:
  TempFolder m_folder;
  std::string m_discFolder;
  ComPtr<IZdvdAuthorEx> m_author;
  int m_titleCount = 0;
};

}  // namespace orvalt::test
