#include "disc/tree/sibling_names.h"

#include "disc/tree/disc_names.h"

namespace orvalt {

template <class String, const String& (CDiscEntry::*NameOf)() const>
template <class AddSuffix>
String SiblingNames::Index<String, NameOf>::Unique(const String& name, AddSuffix&& addSuffix) {
  if (!entries.contains(name)) return name;
  for (uint32_t first = 2, end = 10;; first = end, end *= 10) {
    uint32_t& counter = firstUntried.try_emplace(addSuffix(name, first), first).first->second;
    for (; counter < end; ++counter) {
      String candidate = addSuffix(name, counter);
      if (!entries.contains(candidate)) return candidate;
    }
  }
}

void SiblingNames::Add(CDiscEntry& entry) {
  // Both nodes are allocated before either index changes.
  decltype(m_iso.entries) iso = {&entry};
  decltype(m_joliet.entries) joliet = {&entry};
  m_iso.entries.merge(iso);
  m_joliet.entries.merge(joliet);
}

void SiblingNames::Remove(const CDiscEntry& entry) {
  m_iso.Extract(entry);
  m_joliet.Extract(entry);
}

CDiscEntry* SiblingNames::FindByIsoName(const std::string& name) const {
  const auto found = m_iso.entries.lower_bound(name);
  return found != m_iso.entries.end() && (*found)->IsoName() == name ? *found : nullptr;
}

std::string SiblingNames::UniqueIsoName(const std::string& name, bool isDirectory) {
  return m_iso.Unique(name, isDirectory ? AddIsoDirSuffix : AddIsoFileSuffix);
}

WideString SiblingNames::UniqueJolietName(const WideString& name) {
  return m_joliet.Unique(name, AddJolietSuffix);
}

}  // namespace orvalt
