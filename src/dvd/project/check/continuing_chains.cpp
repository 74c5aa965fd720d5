/*
 * Resolves which earlier VOB each continuing VOB follows, and passes chain data between them. Add
 * takes the VOBs in order; for a continuing one, Continue finds the parent, checks the mark-in and
 * then links the two. VOB numbers count from 1, so number n is m_earlier[n - 1].
 */
#include "dvd/project/check/continuing_chains.h"

#include "engine/log/auth_log.h"

namespace orvalt {

HRESULT ContinuingChains::Add(VobDesc& vob) {
  vob.carriedMarkOut = vob.m_nMarkOutVideoFrameNo;
  // The VOB is linked before it joins m_earlier, so it can never be its own parent or continue a
  // later one.
  if (vob.IsContinuing()) RETURN_IF_FAILED(Continue(vob));
  m_earlier.push_back(&vob);
  return S_OK;
}

HRESULT ContinuingChains::Broken() const {
  // Broken is called as an argument of Fail, so this callback logs before the error line itself.
  if (m_beforeError) m_beforeError();
  return ORV_E_INTERNAL;
}

/// The index of the VOB that `vob` continues when the host names none. `previous` lies before
/// `vob` and its block, and so is a single VOB or the last angle of a complete block.
size_t ContinuingChains::DefaultParent(const VobDesc& vob, size_t previous) const {
  const size_t angles = m_earlier[previous]->angleCount;
  if (angles < 2) return previous;
  // With `previous` 4 and 3 angles, the block is 2 to 4, and angle index 1 continues 3. A VOB with
  // no matching angle takes the first angle that is itself continuing, or else the start of the
  // block.
  const size_t first = previous + 1 - angles;
  if (vob.angleCount >= 2 && vob.angleIndex < angles) return first + vob.angleIndex;
  for (size_t angle = first; angle <= previous; ++angle) {
    if (m_earlier[angle]->IsContinuing()) return angle;
  }
  return first;
}

HRESULT ContinuingChains::FindParent(VobDesc& vob) const {
  if (vob.parentVob == 0) {
    // The earlier angles of this VOB's own block are already in the list. If there is nothing
    // else, no parent exists, and the subtraction below would wrap around.
    if (m_earlier.size() == vob.angleIndex) {
      return Fail(Broken(),
                  "*Error: ZDVDEX_CONTINUING_VOB error, no prevous VOB available for continuing "
                  "(nVob1 = %zu)\n",
                  m_earlier.size());
    }
    vob.parentVob =
        static_cast<int32_t>(DefaultParent(vob, m_earlier.size() - vob.angleIndex - 1) + 1);
  }
  if (vob.parentVob < 1 || static_cast<size_t>(vob.parentVob) > m_earlier.size()) {
    return Fail(Broken(),
                "*Error: ZDVDEX_CONTINUING_VOB error, nParentVobId = %d, value is incorrect\n",
                vob.parentVob);
  }
  if (m_earlier[vob.parentVob - 1]->sourceKind != VobSourceKind::kVideo) {
    return Fail(Broken(),
                "*Error: ZDVDEX_CONTINUING_VOB error, parent vob (id=%d) is not a video\n",
                vob.parentVob);
  }
  return S_OK;
}

HRESULT ContinuingChains::CheckMarkIn(VobDesc& vob, const VobDesc& parent) const {
  uint32_t& markIn = vob.m_nMarkInVideoFrameNo;
  if (vob.continuing == Continuing::kAudioAndSubpictures) {
    if (markIn == 0) return S_OK;
    return Fail(Broken(),
                "*Error: ZDVDEX_CONTINUING_AUDIO_SP error, vob.m_nMarkInVideoFrameNo (%u) not "
                "supported\n",
                markIn);
  }
  if (markIn == 0) markIn = parent.m_nMarkOutVideoFrameNo;
  // The mark-in may leave a gap but not overlap. If the parent ends at 300, then 0 becomes 300,
  // 450 passes and 299 fails.
  if (markIn >= parent.m_nMarkOutVideoFrameNo) return S_OK;
  return Fail(Broken(),
              "*Error: ZDVDEX_CONTINUING_VOB error, vob.m_nMarkInVideoFrameNo (%u) is smaller "
              "then vob1.m_nMarkOutVideoFrameNo (%u)\n",
              markIn, parent.m_nMarkOutVideoFrameNo);
}

HRESULT ContinuingChains::Continue(VobDesc& vob) {
  RETURN_IF_FAILED(FindParent(vob));
  VobDesc& parent = *m_earlier[vob.parentVob - 1];
  RETURN_IF_FAILED(CheckMarkIn(vob, parent));
  if (parent.visited) {
    return Fail(Broken(),
                "*Error: nParentVobId = %d for ZDVDEX_CONTINUING_VOB has been referenced more "
                "then once\n",
                vob.parentVob);
  }
  parent.visited = true;

  // The whole chain shares the number of its first VOB. If 2 continues 1 and 3 continues 2, both
  // get chainIndex 1, and VOB 1 ends up with the mark-out of VOB 3.
  vob.chainIndex = parent.IsContinuing() ? parent.chainIndex : vob.parentVob;
  VobDesc& root = *m_earlier[vob.chainIndex - 1];
  root.carriedMarkOut = vob.carriedMarkOut;
  vob.standard = root.standard;
  return S_OK;
}

}  // namespace orvalt
