/*
 * Multiplexes the menus of one domain into a VOB file and writes the PGC table that refers to
 * them. Each menu with a VOB goes through MuxMenu, which appends the VOB, and then BuildCells,
 * which divides it into an optional intro and the part that loops. WriteMenuPgcs comes last, since
 * it reads the finished cells, and it relies on the VOBs lying in the order of their menus. The
 * file is held by the binder, so one binder serves one domain.
 */
#include "dvd/binder/menu_binder.h"

#include <algorithm>

#include "dvd/binder/cell_layout.h"
#include "dvd/binder/muxer_setup.h"
#include "dvd/binder/pgc_cells.h"
#include "dvd/binder/title_model_pgc.h"
#include "dvd/ifo/address_tables.h"
#include "menu/still/still_picture.h"
#include "menu/subpicture/letterbox_bitmap_stream.h"
#include "menu/subpicture/subpic_mux_source.h"

namespace orvalt {
namespace {

/// The buttons appear with the loop.
HRESULT OpenHighlight(CSuperMux& mux, const CPgcVob& menu) {
  const MediaSource& image = menu.highlightImage;
  if (!image) return S_OK;
  const MuxTiming& timing = mux.Settings().timing;
  const uint32_t startPts = timing.videoStartPts + timing.frame.OfFrames(menu.loopFrame);
  const bool pal = IsPalFamily(menu.desc.standard);
  const DvdHli buttons = menu.BuildHighlight();

  // Replaces the count that ConfigureMuxer took from the VOB's own sub-picture list, so this
  // function must run after it. The second source carries the same buttons over the letterbox form
  // of the image.
  mux.SetSubpictureSourceCount(HasLetterboxStream(menu) ? 2 : 1);
  RETURN_IF_FAILED(
      mux.Subpicture(0).InitFromBitmap(image.Names(), image.Stream(), startPts, pal, buttons, 0));
  if (!HasLetterboxStream(menu)) return S_OK;
  const auto letterbox = MakeCom<CLetterboxBitmapStream>();
  RETURN_IF_FAILED(letterbox->Load(image.Names(), !pal));
  return mux.Subpicture(1).InitFromBitmap(nullptr, letterbox.Get(), startPts, pal, buttons, 1);
}

}  // namespace

CMenuBinder::CMenuBinder(DiscBuild& build, const MenuSpace& space, int vtsNumber,
                         VideoStandard standard)
    : m_build(build),
      m_space(space),
      m_vtsNumber(vtsNumber),
      m_standard(standard),
      m_file(build.FileOptions(HighlightEnd::kSetToVobEnd)) {}

HRESULT CMenuBinder::BindMenu(CBlockMemStream& pgcTable, AddressTableBuffers& addressTables,
                              uint32_t* vobSectors) {
  // When no menu has a VOB, no file is created and the address tables are left as they came, but
  // the PGCs are still written.
  if (std::ranges::any_of(m_space.menus, &CPgcVob::HasVob)) {
    RETURN_IF_FAILED(MuxMenus());
    RETURN_IF_FAILED(WriteAddressTables(m_file, addressTables));
  }
  *vobSectors = m_file.TotalSectors();
  return WriteMenuPgcs(pgcTable);
}

HRESULT CMenuBinder::MuxMenus() {
  RETURN_IF_FAILED(m_file.CreateNames(m_build.output.folder, m_vtsNumber, false));
  for (size_t i = 0; i < m_space.menus.size(); ++i) {
    const CPgcVob& menu = m_space.menus[i];
    if (!menu.HasVob()) continue;
    g_authLog.PrintfTimed("BindMenu: vts %d, menu %d, src_pts %d", m_vtsNumber,
                          static_cast<int>(i + 1), menu.desc.useSourcePts);
    RETURN_IF_FAILED(MuxMenu(menu));
    // Must follow MuxMenu directly, because BuildCells works on the last VOB of the file.
    RETURN_IF_FAILED(BuildCells(menu));
  }
  RETURN_IF_FAILED(m_file.Finalise(Progress()));
  return m_file.CloseFile();
}

HRESULT CMenuBinder::MuxMenu(const CPgcVob& menu) {
  const VobDesc& vob = menu.desc;
  const MediaSource& source = vob.videoSource;
  const bool motion = vob.sourceKind == VobSourceKind::kVideo;
  CStillPicture picture;
  if (!motion) {
    // The value for an endless still is a marker, not a length, so it must not reach the picture
    // as a number of seconds.
    const uint32_t seconds = menu.stillSeconds == ZDVD_STILL_FOREVER ? 0 : menu.stillSeconds;
    RETURN_IF_FAILED(picture.Build(source.Names(), source.Stream(), m_build.imageFilter, seconds,
                                   vob.standard, menu.wideMenu, 0));
  }

  const StartPlan plan =
      PlanVobStart(motion ? StartRule::kMotionMenu : StartRule::kStillVob, vob, false);
  MuxSettings settings = MuxSettingsOf(vob, false, plan.timing);
  settings.keepHliStatus = false;
  CSuperMux mux(settings);
  RETURN_IF_FAILED(ConfigureMuxer(mux, vob, plan));
  RETURN_IF_FAILED(OpenHighlight(mux, menu));
  // Each menu takes the next share of the common menu progress, sized by its sectors, so the bar
  // runs on from menu to menu.
  const ProgressShare share = m_build.menuShares.Next(vob.sizeSectors);
  mux.SetProgress(m_build.progress, share.base, share.span);

  CVobMuxSink sink(m_file);
  mux.Control().paddingSink = &sink;
  RETURN_IF_FAILED(motion ? mux.Build(source.Names(), source.Stream(), source.FileCount(), sink)
                          : mux.BuildStillSequence(picture, sink));
  m_file.AddVob(mux.Summary(sink.m_nAngleFrames[0], menu.loopFrame == 0 ? 1 : 2));
  return S_OK;
}

HRESULT CMenuBinder::BuildCells(const CPgcVob& menu) {
  const VobRecord& vob = m_file.Vobs().back();
  // A cell needs a VOBU of its own, so a loop that starts inside the first VOBU gets no separate
  // cell. If that VOBU has 15 frames, a loop at frame 10 leaves one cell, while one at frame 20
  // begins a second cell at the VOBU that holds frame 20. A loop frame past the end of the VOB
  // fails in PlaceAtOrBefore.
  const bool hasIntro = vob.vobuCount > 0 && menu.loopFrame >= m_file.Vobus()[vob.firstVobu].frames;
  std::vector<CellEntry> cells(hasIntro ? 2 : 1);
  for (CellEntry& cell : cells) cell.analogProtection = menu.analogProtection;
  if (hasIntro) cells.back().start = menu.loopFrame;

  CellLayout layout(m_file, m_file.Vobs().size() - 1, cells);
  RETURN_IF_FAILED(layout.PlaceAtOrBefore());
  layout.Finish();
  return S_OK;
}

HRESULT CMenuBinder::WriteMenuPgcs(CBlockMemStream& out) const {
  constexpr uint8_t kHasMainMenu = 0x80;
  MenuUnitInfo unit = {m_space.attributes.menuLanguage, kHasMainMenu, {}};
  uint16_t vobId = 0;
  for (const CPgcVob& menu : m_space.menus) {
    PgcInfo& pgc = unit.pgcs.emplace_back(DescribeBarePgc(menu, m_standard));
    if (!menu.HasVob()) continue;
    // Here vobId is still the index from 0; the next line raises it to the number from 1 that the
    // PGC refers to. Menus without a VOB do not count: if the second of three has none, the first
    // and third get VOBs 1 and 2.
    const size_t vobCells = m_file.Vobs()[vobId].cells.size();
    AddMenuVob(pgc, menu, ++vobId, vobCells);
    RETURN_IF_FAILED(ResolveCells(m_file, pgc));
  }
  // Needs at least one menu in the space. The first one is the entry of the language unit, as
  // title menu in the VMG and as root menu in a title set.
  unit.pgcs.front().isEntry = true;
  unit.pgcs.front().menuId = m_vtsNumber == kVideoManagerVts ? ZDVDEX_MENU_TITLE : ZDVDEX_MENU_ROOT;
  return WritePgciUt({&unit, 1}, false, out);
}

}  // namespace orvalt
