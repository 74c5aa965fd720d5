/*
 * Holds the default palette and the later changes to a title or menu: its commands, its chapters
 * and the commands of its buttons. A change is tested in full, or built in a local, before it
 * replaces the old state, so a refused one leaves the object as it was. The highlight is built on
 * request from the stored buttons.
 */
#include "dvd/project/pgc_vob.h"

#include <algorithm>

#include "dvd/project/host_records.h"
#include "engine/com/result.h"

namespace orvalt {

// Black, three greys up to white, then the primaries and a few mixed tones, as Y, Cb, Cr.
const CPgcVob::Palette CPgcVob::kDefaultColours = {{{16, 128, 128},
                                                    {180, 128, 128},
                                                    {125, 128, 128},
                                                    {235, 128, 128},
                                                    {81, 90, 240},
                                                    {144, 53, 34},
                                                    {40, 240, 109},
                                                    {202, 146, 72},
                                                    {170, 164, 174},
                                                    {222, 72, 137},
                                                    {174, 109, 183},
                                                    {73, 220, 166},
                                                    {97, 137, 99},
                                                    {152, 81, 188},
                                                    {55, 137, 179},
                                                    {113, 71, 137}}};

HRESULT CPgcVob::SetCommands(int64_t pre, int64_t post, int64_t cell, const ZDVD_COMMAND* source) {
  // The resume count is 0 because that group exists only in HD DVD.
  PgcCommands given;
  RETURN_IF_FAILED(given.Set(pre, post, cell, 0, source));
  // The chapters may still change, and a dual-layer disc cuts further cells.
  const size_t mostCells = FormatLimits::Of(DiscMode::kDvd).cells;
  // The test assumes the most chapters and cells, not the present ones, so SetChapters need not
  // test the offsets again and a command list accepted here stays valid after it.
  if (!PgcOffsetsFit(DiscMode::kDvd, given.all.size(), kMaxChapters, mostCells)) {
    return E_INVALIDARG;
  }
  commands = std::move(given);
  return S_OK;
}

HRESULT CPgcVob::SetChapters(int32_t count, const ZDVD_CHAPTER* chapters) {
  if (count > static_cast<int32_t>(kMaxChapters)) return ORV_E_TOO_MANY_CHAPTERS;
  if (!IsReadableArray(chapters, count)) return E_INVALIDARG;
  std::vector<CellEntry> cells;
  for (const ZDVD_CHAPTER& chapter : std::span(chapters, count)) {
    cells.push_back({chapter.nStart, chapter.nUserOps, chapter.nAnalogProtection});
  }
  // Without chapters the title still gets one default cell, since a title has at least one.
  if (cells.empty()) cells.emplace_back();
  desc.cells = std::move(cells);
  return S_OK;
}

// The index counts from 0. The groups hold the same buttons placed for different displays, so the
// command goes to that button in each of them; otherwise it would depend on the display mode.
HRESULT CPgcVob::SetButtonCommand(size_t index, const ZDVD_COMMAND& command) {
  if (index >= buttons.record.nNumButtons) return E_INVALIDARG;
  for (std::vector<HliData::Button>& group : buttons.groups) {
    std::ranges::copy(command.bytes, group[index].record.command);
  }
  return S_OK;
}

DvdHli CPgcVob::BuildHighlight() const {
  constexpr uint32_t kUsualStartTicks = 22909;  // the multiplexer puts in the real time
  return BuildDvdHli(buttons, {kUsualStartTicks, ZDVDEX_HLI_NO_END, ZDVDEX_HLI_NO_END});
}

}  // namespace orvalt
