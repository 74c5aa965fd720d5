/*
 * Creates the entries of the tree and answers for their names and sources. An entry starts with
 * one text as both names; MakeNames later fits them to the rules and to the siblings. A source is
 * either a whole path or a bare name that depends on the parent's source.
 */
#include "disc/tree/disc_entry.h"

#include "disc/tree/disc_directory.h"
#include "disc/tree/disc_names.h"

namespace orvalt {
namespace {

template <class String>
const typename String::value_type* NullIfEmpty(const String& text) {
  return text.empty() ? nullptr : text.c_str();
}

}  // namespace

// Defined here, where CDiscDirectory is complete, as the unique_ptr member needs for deleting it.
CDiscEntry::CDiscEntry() = default;
CDiscEntry::~CDiscEntry() = default;

std::unique_ptr<CDiscEntry> CDiscEntry::NewFile(TextRef name, const DiscFileTime& date) {
  std::unique_ptr<CDiscEntry> entry(new CDiscEntry);
  entry->m_isoName = name.ToNarrow();
  entry->m_jolietName = name.ToWide();
  entry->date = date;
  return entry;
}

std::unique_ptr<CDiscEntry> CDiscEntry::NewDirectory(TextRef name, const DiscFileTime& date) {
  auto entry = NewFile(name, date);
  // The directory keeps a reference to its entry, so the entry must stay at this address; only the
  // pointer to it is moved.
  entry->m_directory = std::make_unique<CDiscDirectory>(*entry);
  return entry;
}

std::unique_ptr<CDiscEntry> CDiscEntry::NewRoot() {
  auto root = NewDirectory("", {});
  root->date.SetNow();
  root->place = FixedPlace::kRoot;
  return root;
}

const CDiscEntry& CDiscEntry::ParentEntry() const { return m_parent ? m_parent->Owner() : *this; }

OwnedPath CDiscEntry::GetSourcePath() const {
  // With the parent's source "photos", a stored "a.jpg" gives the path of that file in "photos".
  return m_isSourceRelative ? ParentEntry().m_source.Join(m_source) : m_source;
}

DiscItemInfo CDiscEntry::GetInfo() const {
  DiscItemInfo info = {.bIsDirectory = m_directory ? 1U : 0U,
                       .pszIsoName = NullIfEmpty(m_isoName),
                       .pwszJolietName = NullIfEmpty(m_jolietName),
                       .pszSourcePath = NullIfEmpty(m_source.Narrow()),
                       .pwszSourcePath = NullIfEmpty(m_source.Wide())};
  if (m_isSourceRelative) {
    info.pszSourceFolder = NullIfEmpty(ParentEntry().m_source.Narrow());
    info.pwszSourceFolder = NullIfEmpty(ParentEntry().m_source.Wide());
  }
  return info;
}

bool CDiscEntry::MakeNames(SiblingNames& siblings) {
  // A file always gets a dot, so "README" becomes "README." and counts as changed.
  std::string iso = siblings.UniqueIsoName(
      m_directory ? MakeIsoDirName(m_isoName) : MakeIsoFileName(m_isoName), m_directory != nullptr);
  WideString joliet = siblings.UniqueJolietName(MakeJolietName(m_jolietName));
  const bool unchanged = iso == m_isoName && joliet == m_jolietName;
  m_isoName = std::move(iso);
  m_jolietName = std::move(joliet);
  return unchanged;
}

}  // namespace orvalt
