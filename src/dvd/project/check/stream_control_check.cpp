/*
 * Compares the audio and sub-picture controls of PGCs that belong together, and either logs the
 * differences or removes them. CompareStreamControls sorts the PGCs of a domain into groups, by
 * language unit for menus and by title number otherwise, and the project's unifyStreams option
 * picks the treatment. Unifying works in two passes over a group: the first collects what any PGC
 * offers, the second adds what a PGC lacks. The groups hold pointers into the project, so the
 * changes land there directly.
 */
#include <algorithm>
#include <map>

#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// The PGCs of one title or one language unit.
using PgcGroup = std::vector<PlacedPgc<CPgcData>>;

// PGCs of the title domain are named with their title number as well, which has to be assigned by
// then.
void LogWarningPlace(const PlacedPgc<CPgcData>& place) {
  if (place.domain.kind != Domain::kVtsTitles) return LogPgcCheckError(place);
  g_authLog.Printf("*Error: PGC check for VTS#%zu VTS_TTN#%u PGC#%zu\n", place.domain.vts + 1,
                   place.pgc->titleNumber, place.index + 1);
}

// The two comparisons differ: audio counts are held against the first PGC of the group,
// sub-picture bits against the latest earlier PGC that has the stream. An SD bit that runs 1, 0, 0
// over three PGCs is thus reported once, and 1, 0, 1 twice. The group must not be empty.
void WarnOfDifferences(const PgcGroup& group) {
  const size_t firstAudioCount = group[0].pgc->audioControl.size();
  std::vector<uint8_t> previous;  // the first control byte of each sub-picture stream seen so far
  for (const auto& place : group) {
    const CPgcData& pgc = *place.pgc;
    if (pgc.audioControl.size() != firstAudioCount) {
      LogWarningPlace(place);
      g_authLog.Printf("*Warning: nNumAudioStreams is %zu, prevous value is %zu\n",
                       pgc.audioControl.size(), firstAudioCount);
    }
    for (size_t i = 0; i < pgc.subpictureControl.size(); ++i) {
      const uint8_t current = pgc.subpictureControl[i][0];
      // A stream seen for the first time is compared with itself and gives no warning. As i rises
      // by one, it can never pass the end of the list.
      if (i == previous.size()) previous.push_back(current);
      for (const uint8_t bit : {ZDVDEX_SUBPIC_AVAILABLE_SD, ZDVDEX_SUBPIC_AVAILABLE_HD}) {
        if ((current & bit) == (previous[i] & bit)) continue;
        LogWarningPlace(place);
        g_authLog.Printf(
            "*Warning: Subpicture stream %zu %s_avail is 0x%02X, previous value is 0x%02X\n", i + 1,
            bit == ZDVDEX_SUBPIC_AVAILABLE_SD ? "SD" : "HD", current & bit, previous[i] & bit);
      }
      previous[i] = current;
    }
  }
}

bool IsAvailable(const AudioControl& control) { return control[0] & CPgcData::kAvailable; }

/// The control byte of the lowest decode stream that no entry offers. There are as many streams as
/// entries can be, so one is left while an entry is unavailable.
uint8_t FirstFreeAudioStream(const std::vector<AudioControl>& controls) {
  // With kAvailable and kAvailable + 2 taken, the result is kAvailable + 1.
  uint8_t control = CPgcData::kAvailable;
  while (std::ranges::any_of(controls, [&](const auto& other) { return other[0] == control; })) {
    ++control;
  }
  return control;
}

void UnifyAudio(const PgcGroup& group) {
  std::vector<AudioControl> offered;
  for (const auto& place : group) {
    const std::vector<AudioControl>& controls = place.pgc->audioControl;
    if (offered.size() < controls.size()) offered.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      if (!IsAvailable(controls[i])) continue;
      // Only marks the stream as offered. The decode stream number is left out, because each PGC
      // picks its own free one below.
      offered[i][0] = CPgcData::kAvailable;
      offered[i][1] |= controls[i][1] & ZDVDEX_NO_DOWNMIX;
    }
  }
  for (const auto& place : group) {
    std::vector<AudioControl>& controls = place.pgc->audioControl;
    controls.resize(offered.size(), kUnavailableAudio);
    for (size_t i = 0; i < controls.size(); ++i) {
      // An entry that is already available keeps its decode stream and downmix bit; one that no
      // PGC offers stays unavailable.
      if (IsAvailable(controls[i]) || !IsAvailable(offered[i])) continue;
      // The search is repeated for each entry, because the one filled before has just taken a
      // number.
      controls[i] = {FirstFreeAudioStream(controls), offered[i][1]};
    }
  }
}

void UnifySubpictures(const PgcGroup& group) {
  std::vector<uint8_t> offered;
  for (const auto& place : group) {
    const auto& controls = place.pgc->subpictureControl;
    if (offered.size() < controls.size()) offered.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) offered[i] |= controls[i][0] & kAvailabilityMask;
  }
  for (const auto& place : group) {
    auto& controls = place.pgc->subpictureControl;
    controls.resize(offered.size());
    // Only availability bits are added; the other bits of the byte stay as the PGC had them, and
    // no stream is withdrawn.
    for (size_t i = 0; i < controls.size(); ++i) controls[i][0] |= offered[i];
  }
}

}  // namespace

void CompareStreamControls(CBuildDvdExBase& project, DomainId domain) {
  std::map<size_t, PgcGroup> groups;
  for (const auto& place : ListPgcs(project.GetDomain(domain), domain)) {
    // A group comes into being with its first PGC, so none is empty, and it keeps the order of the
    // PGC list.
    groups[IsMenuDomain(domain.kind) ? place.unit : place.pgc->titleNumber].push_back(place);
  }
  for (const auto& [key, group] : groups) {
    if (project.disc.unifyStreams) {
      UnifyAudio(group);
      UnifySubpictures(group);
    } else {
      WarnOfDifferences(group);
    }
  }
}

}  // namespace orvalt
