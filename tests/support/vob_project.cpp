/*
 * Turns test plans into the ZDVDEX records of the authoring interface and passes them on. A record
 * only borrows the strings and vectors of its plan, so the plan has to stay alive and unchanged
 * until the call that uses the record returns; VobProject sees to that by taking plans by value.
 * The setters return the HRESULT for the test to judge, while supporting calls go through Must. A
 * project is opened by the constructor, filled by the setters and written by Build.
 */
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

template <class Count, class T>
void Point(Count& count, const T*& items, const std::vector<T>& list) {
  // An empty list leaves both fields alone, so values that a test has put into the record itself
  // survive.
  if (list.empty()) return;
  count = static_cast<Count>(list.size());
  items = list.data();
}

template <class Record>
Record WithArrays(Record record, VobPlan& plan) {
  // Only ever grows, which keeps audio records that the test has filled in beforehand; just their
  // file names are set below.
  plan.audioRecords.resize(std::max(plan.audioRecords.size(), plan.audio.size()));
  for (size_t i = 0; i < plan.audio.size(); ++i) {
    plan.audioRecords[i].pszAudioFile = plan.audio[i].c_str();
  }
  Point(record.nNumAudios, record.pAudios, plan.audioRecords);
  Point(record.nNumCells, record.pCells, plan.cells);
  Point(record.nNumSubPicStreams, record.pSubPicStreams, plan.subpictures);
  Point(record.nNumHlis, record.pHlis, plan.hlis);
  return record;
}

}  // namespace

std::vector<ZDVDEX_CELL> CellsAt(const std::vector<uint32_t>& starts) {
  std::vector<ZDVDEX_CELL> cells;
  for (const uint32_t start : starts) cells.push_back({.nCellStart = start});
  return cells;
}

ZDVDEX_VOB VobPlan::Record() {
  ZDVDEX_VOB record = WithArrays(fields, *this);
  // Without a video name the path already in `fields` stays.
  if (!video.empty()) record.pszTitleVobFile = video.c_str();
  return record;
}

ZDVDEX_STILL_VOB VobPlan::StillRecord(uint8_t pictureFlags, uint16_t seconds) {
  // Of `fields` only the flags are used here, and `video` holds the name of the still image.
  return WithArrays(ZDVDEX_STILL_VOB{.nFlags = fields.nFlags,
                                     .pszMenuImageFile = video.c_str(),
                                     .nVideoFlags = pictureFlags,
                                     .nStillTime = seconds},
                    *this);
}

ZDVDEX_PHOTOSET_VOB VobPlan::PhotoSetRecord(IPhotoSet* photos, uint8_t pictureFlags) {
  return WithArrays(
      ZDVDEX_PHOTOSET_VOB{
          .nFlags = fields.nFlags, .pIPhotoSet = photos, .nVideoFlags = pictureFlags},
      *this);
}

std::vector<ZDVDEX_PGC_CELL> CellsOfVob(uint16_t vob, uint16_t count) {
  std::vector<ZDVDEX_PGC_CELL> cells;
  // Cells count from 1: VOB 2 with a count of 3 gives (2, 1), (2, 2) and (2, 3).
  for (uint16_t cell = 1; cell <= count; ++cell) cells.push_back({vob, cell});
  return cells;
}

// Gives the same cell of consecutive VOBs, one for each angle: from VOB 3 with three angles, 3 is
// first, 4 middle and 5 last. It needs at least one angle, as front() and back() require a cell.
std::vector<ZDVDEX_PGC_CELL> AngleBlock(uint16_t firstVob, uint16_t angles, uint16_t cell) {
  std::vector<ZDVDEX_PGC_CELL> cells;
  for (uint16_t vob = firstVob; vob < firstVob + angles; ++vob) {
    cells.push_back({.nVobId = vob, .nVobCellId = cell, .nBlockMode = ZDVDEX_BLOCK_MIDDLE});
  }
  cells.front().nBlockMode = ZDVDEX_BLOCK_FIRST;
  cells.back().nBlockMode = ZDVDEX_BLOCK_LAST;
  return cells;
}

std::vector<uint16_t> PgcPlan::Programs() const {
  std::vector<uint16_t> firstCells = programs;
  // Only when the plan names no programs does each cell start one, except the later cells of an
  // angle block. A plain cell, a block of three angles and a plain cell give 1, 2 and 5.
  for (size_t i = 0; programs.empty() && i < cells.size(); ++i) {
    if (cells[i].nBlockMode <= ZDVDEX_BLOCK_FIRST) {
      firstCells.push_back(static_cast<uint16_t>(i + 1));
    }
  }
  return firstCells;
}

ZDVDEX_PGC PgcPlan::Record() {
  // Stored in the plan because the record points to the list, which must outlast this method.
  programs = Programs();
  // The record has a single command array: the pre, post and cell commands must stand in this
  // order, since only the three counts below tell them apart.
  allCommands = pre;
  allCommands.insert(allCommands.end(), post.begin(), post.end());
  allCommands.insert(allCommands.end(), cellCommands.begin(), cellCommands.end());

  ZDVDEX_PGC record = fields;
  Point(record.nNumCells, record.pCells, cells);
  Point(record.nNumPrograms, record.pProgramCells, programs);
  Point(record.nNumAudioStreams, record.pAudioControls, audio);
  Point(record.nNumSubPicStreams, record.pSubPicControls, subpictures);
  Point(record.nNumColors, record.pColors, colors);
  record.nNumPreCommands = static_cast<uint16_t>(pre.size());
  record.nNumPostCommands = static_cast<uint16_t>(post.size());
  record.nNumCellCommands = static_cast<uint16_t>(cellCommands.size());
  record.pCommands = allCommands.data();
  return record;
}

VobProject::VobProject(ZDVDEX_MODE mode)
    : m_discFolder(m_folder.MakeFolder(mode == ZDVDEX_MODE_DVD ? "VIDEO_TS" : "HVDVD_TS") + "/"),
      m_author(Create<IZdvdAuthorEx>(CLSID_ZdvdVideo)) {
  Must(m_author->NewProjectEx(mode, 0));
}

HRESULT VobProject::SetVob(ZDVDEX_DOMAIN domain, int vts, int vob, VobPlan plan) {
  const ZDVDEX_VOB record = plan.Record();
  return m_author->SetVob(domain, vts, 1, 0, vob, &record);
}

HRESULT VobProject::SetTitleVob(int vts, int vob, VobPlan plan) {
  return SetVob(ZDVDEX_DOMAIN_VTS_TT, vts, vob, std::move(plan));
}

HRESULT VobProject::SetAngles(int vts, int firstVob, uint32_t interleave,
                              std::vector<VobPlan> angles) {
  std::vector<ZDVDEX_VOB> records;
  // Taken by reference, because the records point into the plans; a copy made for each round of
  // the loop would be gone before the call below.
  for (VobPlan& angle : angles) records.push_back(angle.Record());
  return m_author->SetVob(ZDVDEX_DOMAIN_VTS_TT, vts, static_cast<int32_t>(records.size()),
                          interleave, firstVob, records.data());
}

HRESULT VobProject::SetTitlePgc(int vts, int pgc, PgcPlan plan) {
  const ZDVDEX_PGC record = plan.Record();
  return m_author->SetTitlePgc(vts, pgc, &record);
}

HRESULT VobProject::SetMenuPgc(int vts, int pgc, uint8_t menuId, PgcPlan plan) {
  ZDVDEX_PGC record = plan.Record();
  // A menu id of 0 means a PGC that is no menu entry, so it goes without the entry flag.
  record.menu = {menuId, menuId == 0 ? uint8_t{0} : uint8_t{ZDVDEX_PGC_ENTRY}};
  constexpr uint16_t kEnglish = LetterCode("en");
  // The English menu is set up before each PGC that goes into it. A `vts` of 0 selects the VMGM
  // menus instead of those of a title set.
  Must(vts == 0 ? m_author->SetVmgmMenu(1, kEnglish, 0)
                : m_author->SetVtsmMenu(vts, 1, kEnglish, 0));
  return vts == 0 ? m_author->SetVmgmPgc(1, pgc, &record)
                  : m_author->SetVtsmPgc(vts, 1, pgc, &record);
}

HRESULT VobProject::AddTitle(int vts, int vtsTitle, PgcPlan plan) {
  const auto number = static_cast<uint16_t>(vtsTitle);
  // The programs are counted now because the plan is moved away below.
  std::vector<ZDVDEX_PTT> chapters(plan.Programs().size());
  for (uint16_t i = 0; i < chapters.size(); ++i) {
    // Each program becomes a chapter, and the PGC has the same number as the title: the third
    // chapter of title 2 is {2, 3}.
    chapters[i] = {number, static_cast<uint16_t>(i + 1)};
  }
  // On failure the result goes straight back to the test, and no disc title number is used up.
  if (const HRESULT result = SetTitlePgc(vts, vtsTitle, std::move(plan)); FAILED(result)) {
    return result;
  }
  Must(m_author->SetVtsTitles(vts, vtsTitle, static_cast<int32_t>(chapters.size()), chapters.data(),
                              0));
  const ZDVDEX_TITLE title = {.nVts = static_cast<uint16_t>(vts), .nVtsTitle = number};
  return m_author->SetTitle(++m_titleCount, &title);
}

HRESULT VobProject::SetFirstPlay(const ZDVD_COMMAND& command) {
  return m_author->SetFirstPlayCommands(1, &command);
}

HRESULT VobProject::Build(IZprogressSink* progress) {
  // Build gets the parent folder, not the VIDEO_TS or HVDVD_TS folder inside it.
  return m_author->Build(m_folder.Path().c_str(), progress);
}

}  // namespace orvalt::test
