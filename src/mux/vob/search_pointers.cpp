/*
 * Turns the VOBUs of one cell into the 42 search pointers of a navigation pack. The constructor
 * copies their start frames, start sectors and video flags into parallel vectors, and the rest
 * works on positions in these. WriteSearchPointers finds the neighbours itself and leaves the
 * timed jumps to IntervalPointers, which looks them up with PositionAt. Pointer then makes a
 * sector distance with flags of each position. The searches need start frames that never decrease.
 */
#include "mux/vob/search_pointers.h"

#include <algorithm>

namespace orvalt {
namespace {

constexpr uint32_t kNoDestination = 0x3FFFFFFF;
constexpr uint32_t kDestinationHasVideo = 1U << 31;
constexpr uint32_t kVideoOnTheWay = 1U << 30;

/// The intervals in half seconds. The long ones also tell whether they jump over any video.
constexpr uint32_t kHalfSeconds[] = {1,  2,  3,  4,  5,  6,  7,  8,   9,  10,
                                     11, 12, 13, 14, 15, 20, 60, 120, 240};
constexpr size_t kShortIntervals = 15;

// A position that no VOBU can have; Pointer turns it into kNoDestination.
constexpr size_t kNowhere = SIZE_MAX;

}  // namespace

CellSearchIndex::CellSearchIndex(std::span<const VobuEntry* const> vobus, uint32_t endFrame,
                                 VideoStandard standard)
    : m_endFrame(endFrame), m_framesPerSecond(IsPalFamily(standard) ? 25 : 30) {
  for (size_t i = 0; i < vobus.size(); ++i) {
    m_startFrames.push_back(vobus[i]->startFrame);
    m_startSectors.push_back(vobus[i]->startSector);
    m_hasVideo.push_back(vobus[i]->hasVideo);
    if (vobus[i]->hasVideo) m_withVideo.push_back(i);
  }
}

void CellSearchIndex::WriteSearchPointers(size_t position, FieldWriter& out) const {
  // With video at 0, 2 and 5 and position 2, ownOrLater points to 2 and later to 5, so the VOBU
  // never counts as its own neighbour: the next is 5, the previous 0.
  const auto [ownOrLater, later] = std::ranges::equal_range(m_withVideo, position);
  const size_t nextVideo = later == m_withVideo.end() ? kNowhere : *later;
  const size_t previousVideo = ownOrLater == m_withVideo.begin() ? kNowhere : ownOrLater[-1];
  const size_t next = position + 1 < m_startFrames.size() ? position + 1 : kNowhere;
  const size_t previous = position > 0 ? position - 1 : kNowhere;

  out.Be32(Pointer(position, nextVideo) | kDestinationHasVideo);
  // The table runs from the farthest jump ahead to the farthest back, but the intervals come
  // shortest first, hence the reversal. In all 1 + 19 + 2 + 19 + 1 pointers are written.
  const auto forward = IntervalPointers(position, Direction::kForward);
  std::for_each(forward.rbegin(), forward.rend(), [&](uint32_t pointer) { out.Be32(pointer); });
  out.Be32(Pointer(position, next)).Be32(Pointer(position, previous));
  for (const uint32_t pointer : IntervalPointers(position, Direction::kBackward)) out.Be32(pointer);
  out.Be32(Pointer(position, previousVideo) | kDestinationHasVideo);
}

std::array<uint32_t, CellSearchIndex::kIntervals> CellSearchIndex::IntervalPointers(
    size_t from, Direction direction) const {
  static_assert(std::size(kHalfSeconds) == kIntervals);
  const int64_t start = m_startFrames[from];
  std::array<uint32_t, kIntervals> pointers;
  size_t shorter = from;
  for (size_t i = 0; i < kIntervals; ++i) {
    // Half frames are dropped: 3 half seconds at 25 frames per second give 37 frames.
    const int64_t frames = kHalfSeconds[i] * m_framesPerSecond / 2;
    const size_t to =
        PositionAt(direction == Direction::kForward ? start + frames : start - frames, shorter);
    pointers[i] = Pointer(from, to);
    if (to == kNowhere) continue;
    // Looks only at the stretch beyond the next shorter interval's destination, both ends
    // excluded.
    if (i >= kShortIntervals && HasVideoBetween(shorter, to)) pointers[i] |= kVideoOnTheWay;
    shorter = to;
  }
  return pointers;
}

size_t CellSearchIndex::PositionAt(int64_t frame, size_t near) const {
  const auto startsBy = [&](uint32_t startFrame) { return startFrame <= frame; };
  // The first VOBU that starts after `frame` lies in [low, high]: found by steps that double.
  size_t low = 0;
  size_t high = m_startFrames.size();
  // With near = 10 and the answer at 16, the steps test 11, 12, 14 and 18, which leaves [15, 18]
  // for the binary search.
  if (startsBy(m_startFrames[near])) {
    low = near + 1;
    for (size_t step = 1; near + step < high; step *= 2) {
      if (!startsBy(m_startFrames[near + step])) {
        high = near + step;
        break;
      }
      low = near + step + 1;
    }
  } else {
    high = near;
    for (size_t step = 1; step <= near; step *= 2) {
      if (startsBy(m_startFrames[near - step])) {
        low = near - step + 1;
        break;
      }
      high = near - step;
    }
  }
  const auto begin = m_startFrames.begin();
  const auto after = std::partition_point(begin + static_cast<ptrdiff_t>(low),
                                          begin + static_cast<ptrdiff_t>(high), startsBy);
  // Nothing starts by a frame before the cell, and a frame from m_endFrame on lies behind the last
  // VOBU.
  if (after == m_startFrames.begin() || (after == m_startFrames.end() && frame >= m_endFrame)) {
    return kNowhere;
  }
  return static_cast<size_t>(after - m_startFrames.begin()) - 1;
}

uint32_t CellSearchIndex::Pointer(size_t from, size_t to) const {
  if (to == kNowhere) return kNoDestination;
  // The distance has no sign; the pointer's place in the table tells the direction.
  const auto [low, high] = std::minmax(m_startSectors[from], m_startSectors[to]);
  return (high - low) | (m_hasVideo[to] ? kDestinationHasVideo : 0);
}

bool CellSearchIndex::HasVideoBetween(size_t one, size_t other) const {
  const auto video = std::ranges::upper_bound(m_withVideo, std::min(one, other));
  return video != m_withVideo.end() && *video < std::max(one, other);
}

}  // namespace orvalt
