#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// Walks the VOBs of one domain in order.
class VobCheck {
 public:
  VobCheck(CBuildDvdExBase& project, DomainId domain)
      : m_project(project), m_domain(domain), m_vobs(project.GetDomain(domain).vobs) {}

  HRESULT Run() {
    for (m_index = 0; m_index < m_vobs.size(); ++m_index) {
      CVobData& vob = m_vobs[m_index];
      FindLayerBreak(vob);
      RETURN_IF_FAILED(CheckAngle(vob));
      vob.carriedMarkOut = vob.m_nMarkOutVideoFrameNo;
      if (vob.IsContinuing()) RETURN_IF_FAILED(Continue(vob));
    }
    if (!m_openBlock) return S_OK;
    --m_index;
    return Fail(Locate(VobCheckError(m_domain.kind)), "*Error: Angle %u of %u is missing\n",
                m_openBlock->nextAngle + 1, m_openBlock->angleCount);
  }

 private:
  /// An angle block of which not all angles have been seen.
  struct OpenBlock {
    uint32_t angleCount;
    uint32_t kind;
    uint32_t nextAngle;
  };

  /// Logs which VOB is at fault.
  HRESULT Locate(HRESULT code) const {
    LogVobCheckError(m_domain, m_index);
    return code;
  }

  void FindLayerBreak(const CVobData& vob) {
    for (size_t cell = 0; cell < vob.cells.size(); ++cell) {
      if (!vob.cells[cell].layerBreak) continue;
      g_authLog.Printf("Layer break set at %s VOB#%zu CELL#%zu\n", DomainLabel(m_domain).c_str(),
                       m_index + 1, cell + 1);
      if (m_project.layerBreak) {
        g_authLog.Printf("*Warning: Layer break point is skipped because it was set already\n");
      } else {
        m_project.layerBreak = {m_domain, m_index, cell};
      }
    }
  }

  HRESULT CheckAngle(const CVobData& vob) {
    const HRESULT code = VobCheckError(m_domain.kind);
    if (vob.angleCount < 2) {
      if (!m_openBlock) return S_OK;
      return Fail(Locate(code),
                  "*Error: Single angle with angle (%u) larger then 1, vob data may have been "
                  "overwritten\n",
                  m_openBlock->nextAngle + 1);
    }
    if ((vob.interleave & ZDVDEX_ANGLES_NON_SEAMLESS) && vob.m_nMarkOutVideoFrameNo == 0) {
      return Fail(Locate(code), "*Error: Interleaved VOB requires non-zero nMarkOutVideoFrameNo\n");
    }

    if (!m_openBlock) {
      if (vob.angleIndex != 0) {
        return Fail(Locate(code),
                    "*Error: The first angle (%u) is not angle 1, vob may have been overwritten\n",
                    vob.angleIndex + 1);
      }
      constexpr uint32_t kKindBits = 0xFFFF0000;
      m_openBlock = {vob.angleCount, vob.interleave & kKindBits, 0};
    } else if (vob.angleCount != m_openBlock->angleCount ||
               vob.angleIndex != m_openBlock->nextAngle ||
               (vob.interleave & ~ZDVDEX_VOBUS_PER_ILVU_MASK) != m_openBlock->kind) {
      return Fail(Locate(code),
                  "*Error: Angle data is inconsistant, vob data may have been overwritten\n");
    }
    if (++m_openBlock->nextAngle == m_openBlock->angleCount) m_openBlock.reset();
    return S_OK;
  }

  /// The index of the VOB that `vob` continues when the host names none. `previous` lies before
  /// `vob` and its block, and so is a single VOB or the last angle of a complete block.
  size_t DefaultParent(const CVobData& vob, size_t previous) const {
    const size_t angles = m_vobs[previous].angleCount;
    if (angles < 2) return previous;
    const size_t first = previous + 1 - angles;
    if (vob.angleCount >= 2 && vob.angleIndex < angles) return first + vob.angleIndex;
    for (size_t angle = first; angle <= previous; ++angle) {
      if (m_vobs[angle].IsContinuing()) return angle;
    }
    return first;
  }

  HRESULT FindParent(CVobData& vob) const {
    if (vob.parentVob == 0) {
      if (m_index == vob.angleIndex) {
        return Fail(Locate(ORV_E_INTERNAL),
                    "*Error: ZDVDEX_CONTINUING_VOB error, no prevous VOB available for continuing "
                    "(nVob1 = %zu)\n",
                    m_index);
      }
      vob.parentVob = static_cast<int32_t>(DefaultParent(vob, m_index - vob.angleIndex - 1) + 1);
    }
    if (vob.parentVob < 1 || static_cast<size_t>(vob.parentVob) > m_index) {
      return Fail(Locate(ORV_E_INTERNAL),
                  "*Error: ZDVDEX_CONTINUING_VOB error, nParentVobId = %d, value is incorrect\n",
                  vob.parentVob);
    }
    if (m_vobs[vob.parentVob - 1].sourceKind != VobSourceKind::kVideo) {
      return Fail(Locate(ORV_E_INTERNAL),
                  "*Error: ZDVDEX_CONTINUING_VOB error, parent vob (id=%d) is not a video\n",
                  vob.parentVob);
    }
    return S_OK;
  }

  HRESULT CheckMarkIn(CVobData& vob, const CVobData& parent) const {
    uint32_t& markIn = vob.m_nMarkInVideoFrameNo;
    if (vob.continuing == Continuing::kAudioAndSubpictures) {
      if (markIn == 0) return S_OK;
      return Fail(Locate(ORV_E_INTERNAL),
                  "*Error: ZDVDEX_CONTINUING_AUDIO_SP error, vob.m_nMarkInVideoFrameNo (%u) not "
                  "supported\n",
                  markIn);
    }
    if (markIn == 0) markIn = parent.m_nMarkOutVideoFrameNo;
    if (markIn >= parent.m_nMarkOutVideoFrameNo) return S_OK;
    return Fail(Locate(ORV_E_INTERNAL),
                "*Error: ZDVDEX_CONTINUING_VOB error, vob.m_nMarkInVideoFrameNo (%u) is smaller "
                "then vob1.m_nMarkOutVideoFrameNo (%u)\n",
                markIn, parent.m_nMarkOutVideoFrameNo);
  }

  HRESULT Continue(CVobData& vob) {
    RETURN_IF_FAILED(FindParent(vob));
    CVobData& parent = m_vobs[vob.parentVob - 1];
    RETURN_IF_FAILED(CheckMarkIn(vob, parent));
    if (parent.visited) {
      return Fail(Locate(ORV_E_INTERNAL),
                  "*Error: nParentVobId = %d for ZDVDEX_CONTINUING_VOB has been referenced more "
                  "then once\n",
                  vob.parentVob);
    }
    parent.visited = true;

    vob.chainIndex = parent.IsContinuing() ? parent.chainIndex : vob.parentVob;
    CVobData& root = m_vobs[vob.chainIndex - 1];
    root.carriedMarkOut = vob.carriedMarkOut;
    vob.standard = root.standard;
    return S_OK;
  }

  CBuildDvdExBase& m_project;
  DomainId m_domain;
  std::vector<CVobData>& m_vobs;
  size_t m_index = 0;
  std::optional<OpenBlock> m_openBlock;
};

}  // namespace

HRESULT CheckVobs(CBuildDvdExBase& project, DomainId domain) {
  return VobCheck(project, domain).Run();
}

}  // namespace orvalt
