#include "dvd/binder/vts_binder.h"

#include "dvd/binder/pgc_cells.h"
#include "dvd/binder/time_maps.h"
#include "dvd/binder/title_model_pgc.h"
#include "dvd/ifo/address_tables.h"
#include "menu/still/photo_set_sequence.h"

namespace orvalt {

CVtsBinder::CVtsBinder(const DiscBuild& build, const CBuildDvdVts& vts, int vtsNumber)
    : CBinderBase(build.progress, false),
      m_build(build),
      m_vts(vts),
      m_vtsNumber(vtsNumber),
      m_file(build.FileOptions(HighlightEnd::kSetToVobEnd)),
      m_target(build.TargetOf(m_file, static_cast<size_t>(vtsNumber))),
      m_pictureFrames(vts.titles.size()) {}

HRESULT CVtsBinder::BindVts(CVtsiWriter& writer) {
  m_progress.BeginStage(ZSTAGE_MUX);
  g_logSink.Message2("Mux VOB files\n");
  RETURN_IF_FAILED(m_file.CreateNames(m_build.output.folder, m_vtsNumber, true));

  ProgressShares shares;
  for (const auto& title : m_vts.titles) shares.totalSectors += title->desc.sizeSectors;
  for (size_t i = 0; i < m_vts.titles.size(); ++i) {
    RETURN_IF_FAILED(BindTitle(i, shares.Next(m_vts.titles[i]->desc.sizeSectors)));
  }
  RETURN_IF_FAILED(m_file.Finalise(m_progress));
  RETURN_IF_FAILED(m_file.CloseFile());
  writer.titleVobSectors = m_file.TotalSectors();
  return WriteTables(writer.tables);
}

HRESULT CVtsBinder::BindTitle(size_t index, ProgressShare share) {
  const VobDesc& vob = m_vts.titles[index]->desc;
  g_authLog.PrintfTimed("BindVts: vts %d, vts_tt %d, src_pts %d", m_vtsNumber,
                        static_cast<int>(index + 1), vob.useSourcePts);
  if (vob.sourceKind == VobSourceKind::kVideo) {
    RETURN_IF_FAILED(MuxVideoVob(vob, index + 1, m_target, share));
    return BindVtsVideo(vob, index, m_target);
  }
  CPhotoSetSequence photos(vob.photoSet.Get(),
                           PhotoFormat::OfVob(vob.videoKind, vob.standard, vob.video.wide));
  RETURN_IF_FAILED(photos.Reset(0));
  RETURN_IF_FAILED(MuxStillVob(photos, vob, m_target, share, &m_pictureFrames[index]));
  return BindVtsStill(vob, index, m_target, m_pictureFrames[index]);
}

HRESULT CVtsBinder::WriteTables(VtsTableBuffers& tables) const {
  std::vector<PgcInfo> pgcs;
  std::vector<std::vector<PartOfTitle>> titles;
  std::vector<TimeMap> timeMaps;
  for (size_t i = 0; i < m_vts.titles.size(); ++i) {
    const auto number = static_cast<uint16_t>(i + 1);
    PgcInfo& pgc = pgcs.emplace_back(DescribeTitlePgc(*m_vts.titles[i], number));
    RETURN_IF_FAILED(ResolveCells(m_file, pgc));
    auto& parts = titles.emplace_back();
    while (parts.size() < pgc.programs.size()) {
      parts.push_back({number, static_cast<uint16_t>(parts.size() + 1)});
    }
    const VobRecord& vob = m_file.Vobs()[i];
    timeMaps.push_back(vob.still ? StillTimeMap(m_file, vob, m_pictureFrames[i]) : TimeMap());
  }
  RETURN_IF_FAILED(WritePttSrpt(titles, tables.partsOfTitles));
  RETURN_IF_FAILED(WritePgcit(pgcs, false, tables.titlePgcs));
  RETURN_IF_FAILED(WriteTmapti(timeMaps, tables.timeMaps));
  return WriteAddressTables(m_file, tables.titleVob);
}

}  // namespace orvalt
