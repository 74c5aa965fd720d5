/*
 * Decides which block each UDF structure takes and which sector each file takes, before anything
 * is written. FileSetLayout sorts the tree and stores block numbers, unique IDs and link counts in
 * its entries; these blocks count from the start of the file set, so the same layout serves
 * wherever the set is written. FileAreaLayout then collects the files, and its Place gives them
 * consecutive sectors from a given start. Place may be called again with another start, which
 * moves all files together.
 */
#include "disc/image/image_layout.h"

#include <algorithm>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// UDF keeps the identifiers from 1 to 15 for itself, and 0 is the root's.
constexpr uint32_t kFirstUniqueId = 16;

/// Far more than any disc holds, and far enough from overflow for all that follows the files.
constexpr uint64_t kMaxSectors = INT32_MAX;

// The root comes first, which gives it the first stream. The pointers refer to entries that the
// tree owns and last only as long as those do.
std::vector<CDiscEntry*> AllEntries(CDiscEntry& root) {
  std::vector<CDiscEntry*> entries = {&root};
  for (const CDiscDirectory* directory : root.Directory()->AllDirectories()) {
    for (const auto& entry : directory->Entries()) entries.push_back(entry.get());
  }
  return entries;
}

// A directory counts one link for itself and one for each direct subdirectory, whose stream refers
// back to it. A root with two folders and five files has 3.
uint16_t LinkCount(const CDiscEntry& entry) {
  if (!entry.Directory()) return 1;
  const auto isDirectory = [](const auto& child) { return child->Directory() != nullptr; };
  return static_cast<uint16_t>(1 +
                               std::ranges::count_if(entry.Directory()->Entries(), isDirectory));
}

}  // namespace

FileSetLayout::FileSetLayout(CDiscEntry& root, UdfVolume& volume)
    : hasTerminator(volume.revision != UdfRevision::k200) {
  // Must come before the entries are gathered, since their order settles the blocks and the unique
  // IDs. WriteFileSetAt sorts the same way again before it writes.
  root.Directory()->SortByJolietNameRecursive();
  entries = AllEntries(root);
  blocks = hasTerminator ? 2 : 1;

  const auto find = [&](FixedPlace place) {
    const auto found = std::ranges::find(entries, place, &CDiscEntry::place);
    return found == entries.end() ? nullptr : *found;
  };
  const auto reserveTogether = [&](std::initializer_list<FixedPlace> places) {
    // A group is left out only if the tree has none of its items; otherwise an absent item still
    // uses up a block. After a terminator the root takes block 2; with VIDEO_TS and its IFO but no
    // AUDIO_TS, block 3 stays empty, 4 and 5 go to those two, and other structures start at 6 if
    // there is no HD group.
    if (std::ranges::none_of(places, find)) return;
    for (const FixedPlace place : places) {
      CDiscEntry* entry = find(place);
      if (entry) entry->fileEntryBlock = blocks;
      fixedEntries.push_back(entry);
      ++blocks;
    }
  };
  reserveTogether({FixedPlace::kRoot});
  reserveTogether({FixedPlace::kAudioTs, FixedPlace::kVideoTs, FixedPlace::kVideoTsIfo});
  reserveTogether({FixedPlace::kHvdvdTs, FixedPlace::kFirstHdIfo});

  volume.nextUniqueId = kFirstUniqueId;
  for (CDiscEntry* entry : entries) {
    // Entries with a fixed place already have their block and must not get a second one.
    if (entry->place == FixedPlace::kNone) entry->fileEntryBlock = blocks++;
    entry->uniqueId = entry == &root ? 0 : volume.nextUniqueId++;
    entry->linkCount = LinkCount(*entry);
    CDiscDirectory* directory = entry->Directory();
    ++(directory ? volume.directories : volume.files);
    if (directory) {
      // The stream directly follows the blocks given out so far, and so the directory's own entry
      // if that was placed in this turn. A stream of 3,000 bytes takes two blocks of 2,048.
      directory->fidStreamBlock = blocks;
      directory->fidStreamBytes = CUdfWriter::DirFidStreamSize(*directory);
      blocks += DivideRoundingUp(directory->fidStreamBytes, kSectorBytes);
    }
  }
}

FileAreaLayout::FileAreaLayout(CDiscDirectory& root) {
  for (CDiscEntry* file : root.AllFiles()) {
    (file->scanSector ? scannedFiles : otherFiles).push_back(file);
  }
  // An empty file shares its sector with the file that follows it.
  std::ranges::stable_sort(scannedFiles, {}, [](const CDiscEntry* file) {
    return std::pair(*file->scanSector, file->size);
  });
}

HRESULT FileAreaLayout::Place(uint32_t firstSector) {
  // Kept in 64 bits so that a huge file is caught by the limit below instead of wrapping round.
  uint64_t next = firstSector;
  for (const auto* files : {&scannedFiles, &otherFiles}) {
    for (CDiscEntry* file : *files) {
      // With a first sector of 1000, a file scanned at 0 that has 20 sectors must be followed by
      // one scanned at 20, which starts at 1020. Files without a scan sector skip this test.
      if (file->scanSector && firstSector + *file->scanSector != next) {
        // Each scan counts its sectors from the start of the file area.
        return Fail(ORV_E_INCONSISTENT,
                    "*Error: WriteImageFile: the scanned file %s does not follow the one before "
                    "it: scan all folders of a disc in one call, and remove none of their files\n",
                    file->IsoName().c_str());
      }
      file->startSector = static_cast<uint32_t>(next);
      next += file->Sectors();
      if (!CUdfWriter::CanRecord(*file) || next > kMaxSectors) return ORV_E_INCONSISTENT;
    }
  }
  // Set only after every file has been placed; after a failure some entries may already have new
  // start sectors.
  first = firstSector;
  end = static_cast<uint32_t>(next);
  return S_OK;
}

}  // namespace orvalt
