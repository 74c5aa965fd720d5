/*
 * Authors a VIDEO_TS folder from the ten-minute video and its AC-3 sound, as one title of ten
 * chapters. BuildTitle fills tables of cells, programs and chapters that refer to each other by
 * number, hangs them on the structures for the VOB, the PGC and the title, hands these to
 * IZdvdAuthorEx and then has it build.
 */
#include <filesystem>

#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

constexpr uint16_t kChapters = 10;
constexpr uint32_t kFramesPerChapter = 1798;  // a minute

void BuildTitle(const Inputs& inputs, const std::string& output) {
  ZDVDEX_CELL cells[kChapters] = {};
  ZDVDEX_PGC_CELL pgcCells[kChapters] = {};
  uint16_t programs[kChapters] = {};
  ZDVDEX_PTT chapters[kChapters] = {};
  for (uint16_t i = 0; i < kChapters; ++i) {
    // Numbers count from 1 but frames from 0: i = 9 gives cell, program and chapter 10, starting
    // at frame 16,182.
    const auto number = static_cast<uint16_t>(i + 1);
    cells[i] = {.nCellStart = i * kFramesPerChapter};
    pgcCells[i] = {.nVobId = 1, .nVobCellId = number};
    programs[i] = number;
    chapters[i] = {.nPgc = 1, .nProgram = number};
  }
  // The structures hold pointers to the arrays above and to the text of `inputs`, all of which
  // stay alive until Build has returned.
  const ZDVDEX_VOB vob = {.pCells = cells,
                          .nNumCells = kChapters,
                          .pszAudioFile = inputs[1].c_str(),
                          .pszTitleVobFile = inputs[0].c_str()};
  const ZDVDEX_AUDIO_CONTROL audio = {};
  const ZDVDEX_PGC pgc = {.nNumPrograms = kChapters,
                          .nNumCells = kChapters,
                          .pProgramCells = programs,
                          .pCells = pgcCells,
                          .nNumAudioStreams = 1,
                          .pAudioControls = &audio};
  const ZDVDEX_TITLE title = {.nVts = 1, .nVtsTitle = 1};

  // The output folder starts out empty, so VIDEO_TS is made here; Build is given its parent.
  std::filesystem::create_directory(output + "VIDEO_TS");
  const auto author = Create<IZdvdAuthorEx>(CLSID_ZdvdVideo);
  Must(author->NewProjectEx(ZDVDEX_MODE_DVD, 0));
  Must(author->SetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, 0, 1, &vob));
  Must(author->SetTitlePgc(1, 1, &pgc));
  Must(author->SetVtsTitles(1, 1, kChapters, chapters, 0));
  Must(author->SetTitle(1, &title));
  Must(author->Build(output.c_str(), nullptr));
}

const Registration kJob({.name = "dvd",
                         .title = "VIDEO_TS of a ten-minute title",
                         .maxRatio = 1.4,
                         .maxMebibytes = 16,
                         .prepare =
                             [] {
                               return Inputs{DvdVideo(), Ac3Audio()};
                             },
                         .run = BuildTitle});

}  // namespace
}  // namespace orvalt::bench
