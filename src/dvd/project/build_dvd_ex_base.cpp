/*
 * Looks up the domain data of a project by DomainId and lists its domains in a fixed order.
 */
#include "dvd/project/build_dvd_ex_base.h"

#include <utility>

namespace orvalt {

const DomainData& CBuildDvdExBase::GetDomain(DomainId id) const {
  if (id.kind == Domain::kFirstPlay) return firstPlay;
  if (id.kind == Domain::kVmgm) return vmgm;
  return id.kind == Domain::kVtsm ? vtsList[id.vts].menuDomain : vtsList[id.vts].titleDomain;
}

DomainData& CBuildDvdExBase::GetDomain(DomainId id) {
  // This overload runs only on a non-const project, so the const may be cast away.
  return const_cast<DomainData&>(std::as_const(*this).GetDomain(id));
}

// Two title sets give six entries, with both VTSMs before both title domains.
std::vector<DomainId> CBuildDvdExBase::ListDomains() const {
  std::vector<DomainId> domains = {{Domain::kFirstPlay}, {Domain::kVmgm}};
  for (const Domain kind : {Domain::kVtsm, Domain::kVtsTitles}) {
    for (size_t vts = 0; vts < vtsList.size(); ++vts) domains.push_back({kind, vts});
  }
  return domains;
}

}  // namespace orvalt
