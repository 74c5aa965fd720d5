#pragma once

#include <optional>
#include <span>

#include "disc/vcd/disc_contents.h"
#include "disc/vcd/vcd_project.h"

namespace orvalt {

/// The play sequence descriptor, in which every menu, entry and list of a project is one list with
/// an identifier (LID), and the list offset table (LOT) that finds each by its LID.
class Psd {
 public:
  static constexpr size_t kLotBytes = 65536;
  /// Offsets are stored in units of this many bytes.
  static constexpr uint32_t kOffsetMultiplier = 8;

  explicit Psd(const VcdProject& project) : m_project(project) {}

  /// Checks every list and link, and gives each list its LID and place.
  [[nodiscard]] HRESULT LayoutPsd();

  uint32_t Bytes() const { return m_bytes; }
  /// The end list counts only when a link leads to it.
  uint32_t HighestLid() const;

  /// Both give whole sectors.
  std::vector<uint8_t> BuildLot() const;
  std::vector<uint8_t> BuildPsd(std::span<const WrittenSegment> segments) const;

 private:
  struct Place {
    uint32_t lid = 0;  // 0 until the list has a place
    uint32_t offset = 0;
    uint32_t bytes = 0;
  };
  struct PlayList;
  struct SelectionList;

  void MeasureLists();
  /// The list of a link as an index into m_places; none when there is no such list.
  std::optional<size_t> FindList(const VcdLinkTarget& target) const;
  [[nodiscard]] HRESULT CheckLinks(std::span<const VcdLinkTarget> links);
  [[nodiscard]] HRESULT CheckPlayItems(std::span<const VcdLinkTarget> items);
  [[nodiscard]] HRESULT CheckLists();

  uint16_t GetPsdOffset(const VcdLinkTarget& target) const;
  uint16_t GetPlayItemNumber(const VcdLinkTarget& item,
                             std::span<const WrittenSegment> segments) const;
  PlayList PlayListOf(const VcdLinkTarget& item) const;
  SelectionList SelectionListOf(const VcdLinkTarget& item) const;
  PlayList Resolve(const CVcdPlayList& list) const;
  SelectionList Resolve(const CVcdSelectionList& list) const;
  void Write(const PlayList& list, const Place& place, std::span<const WrittenSegment> segments,
             FieldWriter& out) const;
  void Write(const SelectionList& list, const Place& place,
             std::span<const WrittenSegment> segments, FieldWriter& out) const;

  const VcdProject& m_project;
  std::vector<Place> m_places;       // menus, entries, play lists, selection lists, the end list
  std::vector<size_t> m_firstEntry;  // in m_places, of each title
  size_t m_firstPlayList = 0;
  size_t m_firstSelectionList = 0;
  uint32_t m_bytes = 0;
  bool m_endListUsed = false;
};

}  // namespace orvalt
