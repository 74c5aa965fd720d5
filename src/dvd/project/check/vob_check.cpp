/*
 * Walks the VOBs of a domain once, in order, and runs three checks side by side: it records the
 * layer break, follows angle blocks and feeds the chains of continuing VOBs. The angles of a block
 * must be consecutive VOBs, so an optional open block carries the state from one VOB to the next.
 * The current index is a member because the log helpers, including the callback given to the
 * chains, take the VOB's number from it.
 */
#include "dvd/project/check/continuing_chains.h"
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
    ContinuingChains chains([this] { LogVobCheckError(m_domain, m_index); });
    for (m_index = 0; m_index < m_vobs.size(); ++m_index) {
      CVobData& vob = m_vobs[m_index];
      FindLayerBreak(vob);
      RETURN_IF_FAILED(CheckAngle(vob));
      RETURN_IF_FAILED(chains.Add(vob));
    }
    if (!m_openBlock) return S_OK;
    // The loop left the index one past the end; the step back names the last VOB. An open block
    // implies that there is one. If 2 of 3 angles came, the message reads "Angle 3 of 3 is
    // missing".
    --m_index;
    return Fail(Locate(VobCheckError(m_domain.kind)), "*Error: Angle %u of %u is missing\n",
                m_openBlock->nextAngle + 1, m_openBlock->angleCount);
  }

 private:
  /// An angle block of which not all angles have been seen.
  struct OpenBlock {
    uint32_t angleCount;
    // Upper 16 bits of the first angle's interleave word, which the later angles must match.
    uint32_t kind;
    // Counts from 0, as angleIndex does; the log lines add 1.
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
      // The first marked cell wins. The break is kept in the project, so it also outranks cells of
      // domains checked later.
      if (m_project.layerBreak) {
        g_authLog.Printf("*Warning: Layer break point is skipped because it was set already\n");
      } else {
        m_project.layerBreak = {m_domain, m_index, cell};
      }
    }
  }

  HRESULT CheckAngle(const CVobData& vob) {
    const HRESULT code = VobCheckError(m_domain.kind);
    // Counts of 0 and 1 both mean a VOB without angles, which may not stand inside an open block.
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
      // Outside a block, only angle index 0 may open one.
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
    // Also counts the VOB that opened the block. With 3 angles it goes 1, 2, 3 and the block
    // closes, so the next VOB may be single or open another.
    if (++m_openBlock->nextAngle == m_openBlock->angleCount) m_openBlock.reset();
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
