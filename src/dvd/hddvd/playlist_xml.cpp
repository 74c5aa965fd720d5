/*
 * Spells the host's playlist records as an XML document in memory, then encodes it and writes it
 * to a file in one go. WritePlaylist puts down the byte order mark and the XML declaration, and
 * PlaylistXml walks the records from the root to the titles, clips, segments and tracks. The
 * methods share one document string, to which a tag is added when its element begins its content
 * or ends, so the order of calls is the order of the file. An HRESULT failure at any depth ends
 * the walk, and then no file is written.
 */
#include "dvd/hddvd/playlist_xml.h"

#include <array>

#include "dvd/hddvd/xml_element_writer.h"
#include "dvd/project/host_records.h"
#include "engine/io/field_writer.h"
#include "engine/io/file_system.h"
#include "engine/io/format.h"

namespace orvalt {
namespace {

constexpr char kPlaylistNamespace[] = "http://www.dvdforum.org/2005/HDDVDVideo/Playlist";
constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kSchemaFile[] = "Playlist.xsd";

/// The words for the codes 0, 1 and 2 of an attribute; null where an element does not allow one.
using Words = std::array<const char*, 3>;
// The two places not given are null, so the codes 1 and 2 are refused where a clip must come from
// the disc.
constexpr Words kDiscOnly = {"Disc"};
constexpr Words kAnyDataSource = {"Disc", "P-storage", "Network"};
constexpr Words kHardOrSoft = {"hard", "soft"};
// The null in the middle keeps "none" at code 2, as in kAnySync, and makes code 1 an error here.
constexpr Words kHardOrNone = {"hard", nullptr, "none"};
constexpr Words kAnySync = {"hard", "soft", "none"};

// Lets WriteTrack serve five elements that differ only in their name and in the attribute for
// their number.
struct TrackKind {
  const char* element;
  const char* numberAttribute;  // null when the kind has none
};
constexpr TrackKind kVideo = {"Video", "angleNumber"};
constexpr TrackKind kAudio = {"Audio", "streamNumber"};
constexpr TrackKind kSubVideo = {"SubVideo", nullptr};
constexpr TrackKind kSubAudio = {"SubAudio", "streamNumber"};
constexpr TrackKind kSubtitle = {"Subtitle", nullptr};

template <class Item>
std::span<const Item> Items(const ZDVDEX_PL_LIST<Item>& list) {
  return {list.pItems, list.pItems ? list.nCount : 0};
}

// The high byte is the first letter: 0x656E gives 0x65 and 0x6E, which is "en".
std::string Letters(uint16_t code) { return Format("%c%c", code >> 8, code & 0xFF); }

// An absent code leaves the attribute out, while a code without a word spoils the element. With
// kHardOrNone, 0 gives "hard", 2 gives "none", and 1 and 3 both spoil it.
void AddWord(CXmlElementWriter& element, std::string_view name, int32_t code, const Words& words) {
  if (code == ZDVDEX_PL_ABSENT) return;
  // A negative code turns into a huge index, so the one comparison below covers both ends of the
  // range.
  const auto index = static_cast<size_t>(code);
  if (index < words.size() && words[index]) {
    element.AddAttribute(name, words[index]);
  } else {
    element.Spoil();
  }
}

void AddUnlessAbsent(CXmlElementWriter& element, std::string_view name, int32_t value) {
  if (value != ZDVDEX_PL_ABSENT) element.AddNumber(name, value);
}

void AddTitleTimes(CXmlElementWriter& element, const auto& record) {
  element.AddNumber("titleTimeBegin", record.nTitleTimeBegin)
      .AddNumber("titleTimeEnd", record.nTitleTimeEnd);
}

/// Ends the attributes of `element` with the record's description, and adds an empty tag.
HRESULT EndLeaf(CXmlElementWriter& element, const auto& record) {
  // The description is the last attribute, so callers must have added all others. A null one is
  // left out.
  return element.AddOptional("description", record.pwszDescription).EndElement();
}

/// The same for an element that has a start and an end tag, also when it has no children.
HRESULT BeginChildren(CXmlElementWriter& element, const auto& record) {
  return element.AddOptional("description", record.pwszDescription).BeginContent();
}

/// Spells the records of a playlist, an element for each.
class PlaylistXml {
 public:
  explicit PlaylistXml(WideString& document) : m_document(document) {}

  // Each child adds itself to the document when it is emitted, so the start tags of Playlist and
  // TitleSet must be out before the first title, and their end tags come last.
  HRESULT WriteRoot(const ZDVDEX_PLAYLIST& playlist) {
    CXmlElementWriter root = Start("Playlist");
    // The schema location is a pair, the namespace and then the file for it, parted by a blank.
    root.AddNumber("majorVersion", playlist.nMajorVersion)
        .AddNumber("minorVersion", playlist.nMinorVersion)
        .AddAttribute("xmlns", kPlaylistNamespace)
        .AddAttribute("xmlns:xsi", kSchemaInstanceNamespace)
        .AddAttribute("xsi:schemaLocation", Format("%s %s", kPlaylistNamespace, kSchemaFile));
    RETURN_IF_FAILED(root.BeginContent());
    if (playlist.pConfiguration) RETURN_IF_FAILED(WriteConfiguration(*playlist.pConfiguration));

    // TitleSet is written even when the playlist has no titles.
    CXmlElementWriter titleSet = Start("TitleSet");
    RETURN_IF_FAILED(titleSet.BeginContent());
    uint32_t number = 0;
    for (const ZDVDEX_PL_TITLE& title : Items(playlist.titles)) {
      // Titles are numbered from 1 in the order of the list; the number is not taken from the
      // record.
      RETURN_IF_FAILED(WriteTitle(title, ++number));
    }
    RETURN_IF_FAILED(titleSet.EndElement());
    return root.EndElement();
  }

 private:
  // Nothing reaches the document here. A parent must call BeginContent before a child is emitted,
  // or the child would stand in front of its parent.
  CXmlElementWriter Start(std::string_view name) { return {m_document, name}; }

  // Calls `write` for each item of a list and stops at the first failure. The extra arguments are
  // deduced from the method alone, through type_identity_t; otherwise a literal such as
  // "TitleResource" would be deduced as an array type and conflict with the `const char*`
  // parameter.
  template <class Item, class... Extra>
  HRESULT Each(const ZDVDEX_PL_LIST<Item>& list,
               HRESULT (PlaylistXml::*write)(const Item&, Extra...),
               std::type_identity_t<Extra>... extra) {
    for (const Item& item : Items(list)) RETURN_IF_FAILED((this->*write)(item, extra...));
    return S_OK;
  }

  HRESULT WriteConfiguration(const ZDVDEX_PL_CONFIGURATION& record) {
    CXmlElementWriter element = Start("Configuration");
    RETURN_IF_FAILED(element.BeginContent());
    // A size of 0 means not given, so the element is left out; the timeout below works the same
    // way.
    if (record.nStreamingBufferSize != 0) {
      RETURN_IF_FAILED(
          Start("StreamingBuffer").AddNumber("size", record.nStreamingBufferSize).EndElement());
    }
    if (record.nAperture != ZDVDEX_PL_NONE) {
      // Codes above the last known one are refused, so the choice below has to tell only two sizes
      // apart.
      if (record.nAperture > ZDVDEX_PL_APERTURE_720) return E_INVALIDARG;
      const char* size = record.nAperture == ZDVDEX_PL_APERTURE_720 ? "1280x720" : "1920x1080";
      RETURN_IF_FAILED(Start("Aperture").AddAttribute("size", size).EndElement());
    }
    const auto& given = record.defaultColor;
    const YCbCr colour = ReadColour({{given[0], given[1], given[2]}}, record.nFlags);
    // The colour is always written, as hex digits in the order Y, Cr, Cb: the values 16, 128 and
    // 130 for Y, Cr and Cb give "108082".
    RETURN_IF_FAILED(
        Start("MainVideoDefaultColor")
            .AddAttribute("color", Format("%02X%02X%02X", colour.y, colour.cr, colour.cb))
            .EndElement());
    if (record.nTimeout != 0) {
      RETURN_IF_FAILED(Start("Timeout").AddNumber("timeout", record.nTimeout).EndElement());
    }
    return element.EndElement();
  }

  // Returns the element with its start tag still open, so that WriteTitle can add the description
  // as the last attribute.
  CXmlElementWriter StartTitle(const ZDVDEX_PL_TITLE& title, uint32_t number) {
    CXmlElementWriter element = Start("Title");
    const auto addRate = [&](std::string_view name, uint32_t rate) {
      // A rate of 60 is spelt "60fps"; 0 leaves the attribute out.
      if (rate != 0) element.AddAttribute(name, Format("%dfps", rate));
    };
    element.AddOptional("id", title.pwszId).AddNumber("titleNumber", number);
    // Written only when true, unlike the attribute of the same name in WriteTrackNavigation, which
    // is written either way.
    if (title.bSelectable) element.AddBoolean("selectable", true);
    addRate("timeBase", title.nTimeBase);
    addRate("tickBase", title.nTickBase);
    element.AddNumber("titleDuration", title.nTitleDuration);

    std::string levels;
    for (const ZDVDEX_PL_PARENTAL& parental : Items(title.parentalLevels)) {
      // Each level is followed by a blank, so US with 4 and JP with 2 give "US:4 JP:2 ". With
      // levels of one digit an entry takes five characters: 102 entries make 510 and fit the limit
      // of AddAttribute, while 103 make 515 and spoil the title.
      levels += Letters(parental.nCountry) + Format(":%d ", parental.nLevel);
    }
    if (!levels.empty()) element.AddAttribute("parentalLevel", levels);
    element.AddOptional("OnEnd", title.pwszOnEnd).AddOptional("displayName", title.pwszDisplayName);
    if (title.nDefaultLanguage != ZDVDEX_PL_NONE) {
      element.AddAttribute("defaultLanguage", Letters(title.nDefaultLanguage));
    }
    return element;
  }

  // The children follow in a fixed order: clips by kind, subtitle and application segments,
  // resources, chapters and track navigation. The order inside each list is the host's.
  HRESULT WriteTitle(const ZDVDEX_PL_TITLE& title, uint32_t number) {
    CXmlElementWriter element = StartTitle(title, number);
    RETURN_IF_FAILED(BeginChildren(element, title));
    RETURN_IF_FAILED(Each(title.primaryClips, &PlaylistXml::WritePrimaryAudioVideoClip));
    RETURN_IF_FAILED(Each(title.substituteClips, &PlaylistXml::WriteSubstituteAudioVideoClip));
    RETURN_IF_FAILED(Each(title.secondaryClips, &PlaylistXml::WriteSecondaryAudioVideoClip));
    RETURN_IF_FAILED(Each(title.substituteAudioClips, &PlaylistXml::WriteSubstituteAudioClip));
    RETURN_IF_FAILED(Each(title.subtitleSegments, &PlaylistXml::WriteAdvancedSubtitleSegment));
    RETURN_IF_FAILED(Each(title.applicationSegments, &PlaylistXml::WriteApplicationSegment));
    // WriteResource serves two elements, so the name is passed along; the segments pass
    // "ApplicationResource".
    RETURN_IF_FAILED(Each(title.resources, &PlaylistXml::WriteResource, "TitleResource"));
    // An empty chapter list adds no element at all, whereas WriteChapterList itself would add an
    // empty pair of tags.
    if (!Items(title.chapters).empty()) RETURN_IF_FAILED(WriteChapterList(title.chapters));
    if (title.pTrackNavigation) RETURN_IF_FAILED(WriteTrackNavigationList(*title.pTrackNavigation));
    return element.EndElement();
  }

  // Adds the attributes that all clips share and leaves the start tag open for more. `dataSources`
  // limits where the clip may lie, and a clip without a source address spoils the tag.
  CXmlElementWriter StartClip(std::string_view name, const ZDVDEX_PL_CLIP& clip,
                              const Words& dataSources) {
    CXmlElementWriter element = Start(name);
    element.AddOptional("id", clip.pwszId);
    AddWord(element, "dataSource", clip.nDataSource, dataSources);
    element.AddNumber("titleTimeBegin", clip.nTitleTimeBegin);
    AddUnlessAbsent(element, "clipTimeBegin", clip.nClipTimeBegin);
    element.AddNumber("titleTimeEnd", clip.nTitleTimeEnd).AddRequired("src", clip.pwszSrc);
    return element;
  }

  /// A clip that need not lie on the disc. `writeTracks` adds the children after its sources.
  HRESULT WriteLoadedClip(std::string_view name, const auto& record, const Words& syncs,
                          const auto& writeTracks) {
    // Any record will do that has a `clip` and a list `networkSources`.
    CXmlElementWriter element = StartClip(name, record.clip, kAnyDataSource);
    AddUnlessAbsent(element, "preload", record.clip.nPreload);
    AddWord(element, "sync", record.clip.nSync, syncs);
    element.AddBoolean("noCache", record.clip.bNoCache);
    RETURN_IF_FAILED(BeginChildren(element, record.clip));
    RETURN_IF_FAILED(Each(record.networkSources, &PlaylistXml::WriteNetworkSource));
    // Runs when the start tag and the network sources are already in the document, so what it
    // writes lands inside the clip, just before the end tag.
    RETURN_IF_FAILED(writeTracks());
    return element.EndElement();
  }

  HRESULT WritePrimaryAudioVideoClip(const ZDVDEX_PL_PRIMARY_AV_CLIP& record) {
    // With kDiscOnly, any data source but code 0 or an absent one makes the whole playlist fail.
    CXmlElementWriter element = StartClip("PrimaryAudioVideoClip", record.clip, kDiscOnly);
    RETURN_IF_FAILED(BeginChildren(element, record.clip));
    RETURN_IF_FAILED(Each(record.video, &PlaylistXml::WriteTrack, kVideo));
    RETURN_IF_FAILED(Each(record.audio, &PlaylistXml::WriteTrack, kAudio));
    RETURN_IF_FAILED(Each(record.subtitles, &PlaylistXml::WriteTrack, kSubtitle));
    RETURN_IF_FAILED(Each(record.subVideo, &PlaylistXml::WriteTrack, kSubVideo));
    RETURN_IF_FAILED(Each(record.subAudio, &PlaylistXml::WriteTrack, kSubAudio));
    return element.EndElement();
  }

  HRESULT WriteSubstituteAudioVideoClip(const ZDVDEX_PL_SUBSTITUTE_AV_CLIP& record) {
    // This clip may be synchronised hard or not at all; "soft" is refused.
    return WriteLoadedClip("SubstituteAudioVideoClip", record, kHardOrNone, [&] {
      RETURN_IF_FAILED(Each(record.video, &PlaylistXml::WriteTrack, kVideo));
      return Each(record.audio, &PlaylistXml::WriteTrack, kAudio);
    });
  }

  HRESULT WriteSubstituteAudioClip(const ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP& record) {
    // Here it is "none" that is refused, since kHardOrSoft has no third word.
    return WriteLoadedClip("SubstituteAudioClip", record, kHardOrSoft,
                           [&] { return Each(record.audio, &PlaylistXml::WriteTrack, kAudio); });
  }

  HRESULT WriteSecondaryAudioVideoClip(const ZDVDEX_PL_SECONDARY_AV_CLIP& record) {
    return WriteLoadedClip("SecondaryAudioVideoClip", record, kAnySync, [&] {
      // This clip has at most one track of each kind, so the record holds pointers instead of
      // lists, and null means no such track.
      if (record.pSubVideo) RETURN_IF_FAILED(WriteTrack(*record.pSubVideo, kSubVideo));
      return record.pSubAudio ? WriteTrack(*record.pSubAudio, kSubAudio) : S_OK;
    });
  }

  HRESULT WriteAdvancedSubtitleSegment(const ZDVDEX_PL_SUBTITLE_SEGMENT& record) {
    CXmlElementWriter element = Start("AdvancedSubtitleSegment");
    element.AddOptional("id", record.pwszId);
    AddTitleTimes(element, record);
    element.AddRequired("src", record.pwszSrc);
    AddWord(element, "sync", record.nSync, kHardOrSoft);
    RETURN_IF_FAILED(BeginChildren(element, record));
    RETURN_IF_FAILED(Each(record.subtitles, &PlaylistXml::WriteTrack, kSubtitle));
    RETURN_IF_FAILED(Each(record.resources, &PlaylistXml::WriteResource, "ApplicationResource"));
    return element.EndElement();
  }

  HRESULT WriteApplicationSegment(const ZDVDEX_PL_APPLICATION_SEGMENT& record) {
    CXmlElementWriter element = Start("ApplicationSegment");
    element.AddOptional("id", record.pwszId);
    AddTitleTimes(element, record);
    element.AddRequired("manifest", record.pwszManifest);
    AddWord(element, "sync", record.nSync, kAnySync);
    element.AddNumber("zOrder", record.nZOrder);
    // A segment for any language has no language attribute; other codes are spelt as two letters.
    if (record.nLanguage != ZDVDEX_PL_ANY_LANGUAGE) {
      element.AddAttribute("language", Letters(record.nLanguage));
    }
    AddUnlessAbsent(element, "group", record.nGroup);
    element.AddBoolean("autorun", record.bAutorun);
    RETURN_IF_FAILED(BeginChildren(element, record));
    RETURN_IF_FAILED(Each(record.resources, &PlaylistXml::WriteResource, "ApplicationResource"));
    return element.EndElement();
  }

  // `name` is the element to write, since title resources and application resources have the same
  // attributes and children.
  HRESULT WriteResource(const ZDVDEX_PL_RESOURCE& record, const char* name) {
    CXmlElementWriter element = Start(name);
    element.AddRequired("src", record.pwszSrc);
    AddUnlessAbsent(element, "size", record.nSize);
    AddTitleTimes(element, record);
    element.AddNumber("priority", record.nPriority).AddBoolean("multiplexed", record.bMultiplexed);
    AddUnlessAbsent(element, "loadingBegin", record.nLoadingBegin);
    element.AddBoolean("noCache", record.bNoCache);
    RETURN_IF_FAILED(BeginChildren(element, record));
    RETURN_IF_FAILED(Each(record.networkSources, &PlaylistXml::WriteNetworkSource));
    return element.EndElement();
  }

  HRESULT WriteNetworkSource(const ZDVDEX_PL_NETWORK_SOURCE& record) {
    // The chain works on a temporary writer that lives until the end of the statement, so
    // EndElement must be part of the same expression.
    return Start("NetworkSource")
        .AddRequired("src", record.pwszSrc)
        .AddNumber("networkThroughput", record.nNetworkThroughput)
        .EndElement();
  }

  HRESULT WriteTrack(const ZDVDEX_PL_TRACK& record, TrackKind kind) {
    CXmlElementWriter element = Start(kind.element);
    element.AddNumber("track", record.nTrack);
    // The number needs both a kind that has an attribute for it and a record that gives one. For
    // SubVideo and Subtitle it is ignored, whatever the record holds.
    if (kind.numberAttribute && record.nNumber != ZDVDEX_PL_NONE) {
      element.AddNumber(kind.numberAttribute, record.nNumber);
    }
    return EndLeaf(element, record);
  }

  HRESULT WriteChapterList(const ZDVDEX_PL_LIST<ZDVDEX_PL_CHAPTER>& chapters) {
    CXmlElementWriter list = Start("ChapterList");
    RETURN_IF_FAILED(list.BeginContent());
    for (const ZDVDEX_PL_CHAPTER& chapter : Items(chapters)) {
      CXmlElementWriter element = Start("Chapter");
      element.AddOptional("id", chapter.pwszId)
          .AddNumber("titleTimeBegin", chapter.nTitleTimeBegin);
      // A chapter has no children, so it becomes one empty tag.
      RETURN_IF_FAILED(EndLeaf(element, chapter));
    }
    return list.EndElement();
  }

  HRESULT WriteTrackNavigationList(const ZDVDEX_PL_TRACK_NAV_LIST& record) {
    // Naming the method once gives the three calls below the same signature, and they differ in
    // list, element name and language.
    constexpr auto kWrite = &PlaylistXml::WriteTrackNavigation;
    CXmlElementWriter list = Start("TrackNavigationList");
    RETURN_IF_FAILED(list.BeginContent());
    RETURN_IF_FAILED(Each(record.video, kWrite, "VideoTrack", /*hasLanguage=*/false));
    RETURN_IF_FAILED(Each(record.audio, kWrite, "AudioTrack", /*hasLanguage=*/true));
    RETURN_IF_FAILED(Each(record.subtitles, kWrite, "SubTitleTrack", /*hasLanguage=*/true));
    return list.EndElement();
  }

  HRESULT WriteTrackNavigation(const ZDVDEX_PL_TRACK_NAV& record, const char* name,
                               bool hasLanguage) {
    CXmlElementWriter element = Start(name);
    element.AddNumber("track", record.nTrack).AddBoolean("selectable", record.bSelectable);
    if (hasLanguage) {
      // The language code and its extension in at least two digits: 0x656E with extension 1 gives
      // "en:01".
      element.AddAttribute("langcode",
                           Letters(record.nLanguage) + Format(":%02d", record.nLanguageExtension));
    }
    return EndLeaf(element, record);
  }

  WideString& m_document;
};

// UTF-16 is written low byte first whatever the byte order of the machine, so the mark 0xFEFF
// becomes FF FE. In UTF-8 the same mark becomes EF BB BF.
std::vector<uint8_t> Encode(WideStringView text, bool utf16) {
  if (!utf16) {
    const std::string utf8 = platform::ToUtf8(text);
    return {utf8.begin(), utf8.end()};
  }
  std::vector<uint8_t> bytes;
  FieldWriter writer = FieldWriter::Appending(bytes);
  for (const WCHAR unit : text) writer.Le16(unit);
  return bytes;
}

}  // namespace

HRESULT WritePlaylist(const ZDVDEX_PLAYLIST& playlist, const std::string& path) {
  if (playlist.nEncoding > ZDVDEX_PL_UTF16) return E_INVALIDARG;
  const bool utf16 = playlist.nEncoding == ZDVDEX_PL_UTF16;

  constexpr WCHAR kByteOrderMark = 0xFEFF;
  // The mark is an ordinary first character of the document, so Encode converts it together with
  // the text, and it fits either encoding.
  WideString document(1, kByteOrderMark);
  AppendAscii(document,
              Format(R"(<?xml version="1.0" encoding="%s" ?>)", utf16 ? "UTF-16" : "UTF-8"));
  AppendAscii(document, kXmlLineEnd);
  // The text is complete before the file is opened for writing, so a value that spoils an element
  // deep in the tree costs no existing file.
  RETURN_IF_FAILED(PlaylistXml(document).WriteRoot(playlist));
  return WriteWholeFileOrNone(path, Encode(document, utf16));
}

}  // namespace orvalt
