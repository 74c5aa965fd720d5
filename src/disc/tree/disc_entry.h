#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/io/bytes.h"
#include "engine/io/owned_path.h"
#include "orvalt/disc_directory.h"

namespace orvalt {

class CDiscDirectory;
class SiblingNames;

using Sector = std::array<uint8_t, kSectorBytes>;

struct SectorRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

/// The items of a DVD or HD DVD image whose UDF File Entries come first, in this order.
enum class FixedPlace : uint8_t {
  kNone,
  kRoot,
  kAudioTs,
  kVideoTs,
  kVideoTsIfo,
  kHvdvdTs,
  kFirstHdIfo,
};

/// A file or directory in the tree of a disc image: its two names, where its bytes come from, and
/// the places that an image writer gives it.
class CDiscEntry {
 public:
  /// Both start with `name` as their ISO 9660 identifier and as their Joliet name.
  static std::unique_ptr<CDiscEntry> NewFile(TextRef name, const DiscFileTime& date);
  static std::unique_ptr<CDiscEntry> NewDirectory(TextRef name, const DiscFileTime& date);
  /// An empty tree, dated now.
  static std::unique_ptr<CDiscEntry> NewRoot();
  ~CDiscEntry();

  const std::string& IsoName() const { return m_isoName; }
  const WideString& JolietName() const { return m_jolietName; }
  /// Null for a file.
  CDiscDirectory* Directory() const { return m_directory.get(); }
  /// The directory that holds this entry; null for the root.
  CDiscDirectory* Parent() const { return m_parent; }
  /// What ".." stands for in this directory: the root is its own parent.
  const CDiscEntry& ParentEntry() const;

  /// A file without a source is written, and given its size and start sector, by its builder.
  bool HasSource() const { return !m_source.IsEmpty(); }
  OwnedPath GetSourcePath() const;
  uint64_t Sectors() const { return DivideRoundingUp(size, kSectorBytes); }
  DiscItemInfo GetInfo() const;

  uint64_t size = 0;  // bytes; 0 for a directory
  DiscFileTime date;
  uint32_t startSector = 0;  // of a file's data

  // CD images.
  uint8_t xaFileNumber = 0;
  bool isForm2 = false;

  // DVD and HD DVD images.
  FixedPlace place = FixedPlace::kNone;
  std::optional<uint64_t> scanSector;  // of a scanned file, from the start of the file area
  uint32_t fileEntryBlock = 0;         // within the partition that holds the File Entries
  uint32_t uniqueId = 0;
  uint16_t linkCount = 0;

 private:
  friend class CDiscDirectory;  // which keeps an index of the names

  CDiscEntry();
  /// Makes both names valid and unlike those of `siblings`; true when neither had to change.
  bool MakeNames(SiblingNames& siblings);

  std::string m_isoName;
  WideString m_jolietName;
  OwnedPath m_source;
  bool m_isSourceRelative = false;  // a bare name in the source folder of the parent
  std::unique_ptr<CDiscDirectory> m_directory;
  CDiscDirectory* m_parent = nullptr;
};

}  // namespace orvalt
