#pragma once

#include <map>
#include <set>

#include "disc/tree/disc_entry.h"

namespace orvalt {

/// The names in use in one directory. Finding a free name takes logarithmic time, also when
/// thousands of long names are cut to the same short one.
class SiblingNames {
 public:
  /// Changes nothing when it throws.
  void Add(CDiscEntry& entry);
  void Remove(const CDiscEntry& entry);
  /// Keeps the index true while `rename`, which must not throw, changes the names of `entry`.
  template <class Rename>
  void Update(CDiscEntry& entry, Rename&& rename) {
    auto iso = m_iso.Extract(entry);
    auto joliet = m_joliet.Extract(entry);
    rename();
    m_iso.entries.insert(std::move(iso));
    m_joliet.entries.insert(std::move(joliet));
  }

  CDiscEntry* FindByIsoName(const std::string& name) const;

  /// `name` if it is free, else `name` with the lowest collision suffix that makes it so.
  std::string UniqueIsoName(const std::string& name, bool isDirectory);
  WideString UniqueJolietName(const WideString& name);

 private:
  template <class String, const String& (CDiscEntry::*NameOf)() const>
  struct Index {
    struct ByName {
      using is_transparent = void;
      static const String& Name(const String& name) { return name; }
      static const String& Name(const CDiscEntry* entry) { return (entry->*NameOf)(); }
      bool operator()(const auto& left, const auto& right) const {
        return Name(left) < Name(right);
      }
    };
    using Entries = std::multiset<CDiscEntry*, ByName>;

    typename Entries::node_type Extract(const CDiscEntry& entry) {
      firstUntried.clear();
      auto found = entries.lower_bound(ByName::Name(&entry));
      while (*found != &entry) ++found;
      return entries.extract(found);
    }
    template <class AddSuffix>
    String Unique(const String& name, AddSuffix&& addSuffix);

    Entries entries;
    /// Suffixes of one length cut a name alike and so make a family, which is known by its first
    /// member. All counters of the family below this one are taken.
    std::map<String, uint32_t> firstUntried;
  };

  Index<std::string, &CDiscEntry::IsoName> m_iso;
  Index<WideString, &CDiscEntry::JolietName> m_joliet;
};

}  // namespace orvalt
