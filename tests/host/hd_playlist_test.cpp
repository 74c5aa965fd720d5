/*
 * Builds HD DVD projects holding playlists and compares the XML files that appear in ADV_OBJ, byte
 * by byte where layout matters and as canonical XML where only content does. FullPlaylist supplies
 * a record whose parts point at one another, and the literal body spells out the same values.
 * Build makes a new author per call but writes into one folder per test, so a second call meets
 * the files of the first. One test covers the spelling of good records, the other the refusal of
 * bad ones.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "support/command.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

#define W ORVALT_WIDE

// The list borrows the item: it holds a count of 1 and the item's address. Pass an object that
// outlives the list, such as a member; a temporary would leave the pointer dangling.
template <class Item>
ZDVDEX_PL_LIST<Item> One(const Item& item) {
  return {1, &item};
}

/// A playlist with every kind of element.
struct FullPlaylist {
  // The id, description, clip start and preload are absent, so the body has no attribute for them.
  // noCache is left out of the braces and thus zero, and the body still prints it as false.
  static ZDVDEX_PL_CLIP Clip(int32_t dataSource, int32_t sync) {
    return {nullptr,          1,   2, W("c.MAP"), nullptr, ZDVDEX_PL_ABSENT, dataSource,
            ZDVDEX_PL_ABSENT, sync};
  }

  // The colour {255, 0, 0} is expected as 51F05B and not as FF0000, so the writer converts it
  // instead of copying the three bytes.
  ZDVDEX_PL_CONFIGURATION configuration = {1024, ZDVDEX_PL_APERTURE_720, {255, 0, 0}, 0, 30};
  ZDVDEX_PL_PARENTAL parental[2] = {{LetterCode("us"), 8}, {LetterCode("jp"), 5}};
  ZDVDEX_PL_NETWORK_SOURCE network = {W("http://n/"), 500};
  // One record serves several kinds of track: its 2 is spelled angleNumber on Video and
  // streamNumber on Audio, and is dropped on SubVideo.
  ZDVDEX_PL_TRACK numbered = {1, 2, W("d")};
  ZDVDEX_PL_TRACK plain = {3, ZDVDEX_PL_NONE};
  ZDVDEX_PL_RESOURCE resource = {W("r.aca"), 99, 0, 5, 1, true, 4, false, W("d"), One(network)};
  ZDVDEX_PL_RESOURCE bareResource = {W("s.aca"), ZDVDEX_PL_ABSENT, 0,   5, 2,
                                     false,      ZDVDEX_PL_ABSENT, true};
  // The third list is the SubVideo one, which the body prints after Subtitle, so the order of the
  // elements in the file differs from the order of the fields.
  ZDVDEX_PL_PRIMARY_AV_CLIP primary = {
      {W("p"), 0, 600, W("a.MAP"), W("d"), 7, ZDVDEX_PL_SOURCE_DISC},
      One(numbered),
      One(numbered),
      One(numbered),
      One(plain),
      One(plain)};
  ZDVDEX_PL_SUBSTITUTE_AV_CLIP substitute = {Clip(ZDVDEX_PL_SOURCE_NETWORK, ZDVDEX_PL_SYNC_NONE),
                                             One(plain), One(plain), One(network)};
  ZDVDEX_PL_SECONDARY_AV_CLIP secondary = {Clip(ZDVDEX_PL_SOURCE_STORAGE, ZDVDEX_PL_SYNC_SOFT),
                                           &plain, &numbered, One(network)};
  ZDVDEX_PL_SUBSTITUTE_AUDIO_CLIP substituteAudio = {
      {nullptr, 1, 2, W("c.MAP"), nullptr, ZDVDEX_PL_ABSENT, ZDVDEX_PL_ABSENT, 9, ZDVDEX_PL_ABSENT,
       true},
      One(plain)};
  ZDVDEX_PL_SUBTITLE_SEGMENT subtitles = {
      W("s"), 1, 2, W("s.xmf"), nullptr, ZDVDEX_PL_SYNC_HARD, One(plain), One(bareResource)};
  ZDVDEX_PL_APPLICATION_SEGMENT application = {nullptr,
                                               1,
                                               2,
                                               W("m.xmf"),
                                               nullptr,
                                               ZDVDEX_PL_SYNC_NONE,
                                               -3,
                                               true,
                                               LetterCode("fr"),
                                               6,
                                               One(bareResource)};
  ZDVDEX_PL_CHAPTER chapters[2] = {{W("c1"), 0, W("d")}, {nullptr, 300}};
  ZDVDEX_PL_TRACK_NAV track = {1, true, nullptr, LetterCode("en"), 1};
  ZDVDEX_PL_TRACK_NAV_LIST navigation = {One(track), One(track), One(track)};
  // The position gives titleNumber, so the second title is number 2 without a field that says so.
  // It claims three chapters behind a null pointer, and the body shows no ChapterList for it. Its
  // zero fields, such as the time bases, are left out too.
  ZDVDEX_PL_TITLE titles[2] = {
      {W("t"),
       true,
       60,
       24,
       600,
       W("t2"),
       W("Tom & \"Jerry\" <\u00E9\U0001F4C0>"),
       LetterCode("en"),
       W("d"),
       {2, parental},
       One(primary),
       One(substitute),
       One(secondary),
       One(substituteAudio),
       One(subtitles),
       One(application),
       One(resource),
       {2, chapters},
       &navigation},
      {.nTitleDuration = 1, .nDefaultLanguage = ZDVDEX_PL_NONE, .chapters = {3, nullptr}}};
  // Holds addresses of sibling members, as do the lists above. A copied FullPlaylist would still
  // point into the one it was copied from, so construct each in place and change it there. A copy
  // of the record alone is shallow and needs its FullPlaylist alive.
  ZDVDEX_PLAYLIST record = {1, 0, ZDVDEX_PL_UTF8, ZDVDEX_PL_VIDEO, &configuration, {2, titles}};
};

// clang-format off
constexpr char kFullPlaylistBody[] = R"(<Configuration>
<StreamingBuffer size="1024"/>
<Aperture size="1280x720"/>
<MainVideoDefaultColor color="51F05B"/>
<Timeout timeout="30"/>
</Configuration>
<TitleSet>
<Title id="t" titleNumber="1" selectable="true" timeBase="60fps" tickBase="24fps" titleDuration="600" parentalLevel="us:8 jp:5 " OnEnd="t2" displayName="Tom &amp; &quot;Jerry&quot; &lt;é📀&gt;" defaultLanguage="en" description="d">
<PrimaryAudioVideoClip id="p" dataSource="Disc" titleTimeBegin="0" clipTimeBegin="7" titleTimeEnd="600" src="a.MAP" description="d">
<Video track="1" angleNumber="2" description="d"/>
<Audio track="1" streamNumber="2" description="d"/>
<Subtitle track="3"/>
<SubVideo track="1" description="d"/>
<SubAudio track="3"/>
</PrimaryAudioVideoClip>
<SubstituteAudioVideoClip dataSource="Network" titleTimeBegin="1" titleTimeEnd="2" src="c.MAP" sync="none" noCache="false">
<NetworkSource src="http://n/" networkThroughput="500"/>
<Video track="3"/>
<Audio track="3"/>
</SubstituteAudioVideoClip>
<SecondaryAudioVideoClip dataSource="P-storage" titleTimeBegin="1" titleTimeEnd="2" src="c.MAP" sync="soft" noCache="false">
<NetworkSource src="http://n/" networkThroughput="500"/>
<SubVideo track="3"/>
<SubAudio track="1" streamNumber="2" description="d"/>
</SecondaryAudioVideoClip>
<SubstituteAudioClip titleTimeBegin="1" titleTimeEnd="2" src="c.MAP" preload="9" noCache="true">
<Audio track="3"/>
</SubstituteAudioClip>
<AdvancedSubtitleSegment id="s" titleTimeBegin="1" titleTimeEnd="2" src="s.xmf" sync="hard">
<Subtitle track="3"/>
<ApplicationResource src="s.aca" titleTimeBegin="0" titleTimeEnd="5" priority="2" multiplexed="false" noCache="true">
</ApplicationResource>
</AdvancedSubtitleSegment>
<ApplicationSegment titleTimeBegin="1" titleTimeEnd="2" manifest="m.xmf" sync="none" zOrder="-3" language="fr" group="6" autorun="true">
<ApplicationResource src="s.aca" titleTimeBegin="0" titleTimeEnd="5" priority="2" multiplexed="false" noCache="true">
</ApplicationResource>
</ApplicationSegment>
<TitleResource src="r.aca" size="99" titleTimeBegin="0" titleTimeEnd="5" priority="1" multiplexed="true" loadingBegin="4" noCache="false" description="d">
<NetworkSource src="http://n/" networkThroughput="500"/>
</TitleResource>
<ChapterList>
<Chapter id="c1" titleTimeBegin="0" description="d"/>
<Chapter titleTimeBegin="300"/>
</ChapterList>
<TrackNavigationList>
<VideoTrack track="1" selectable="true"/>
<AudioTrack track="1" selectable="true" langcode="en:01"/>
<SubTitleTrack track="1" selectable="true" langcode="en:01"/>
</TrackNavigationList>
</Title>
<Title titleNumber="2" titleDuration="1">
</Title>
</TitleSet>
</Playlist>
)";
// clang-format on

class HdPlaylist : public testing::Test {
 protected:
  // Returns the result of the final Build; the steps that lead there go through Must. The
  // AddPlaylist ahead of NewProjectEx has to be refused, because there is no project yet.
  HRESULT Build(const std::vector<ZDVDEX_PLAYLIST>& playlists) {
    const auto author = Create<IZdvdAuthorEx>(CLSID_ZdvdVideo);
    const auto advanced = author.As<IZhdAdvanced>();
    EXPECT_RESULT(advanced->AddPlaylist(playlists.data(), nullptr), ORV_E_NOT_READY);
    Must(author->NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));
    for (uint32_t i = 0, index = 0; i < playlists.size(); ++i) {
      Must(advanced->AddPlaylist(&playlists[i], &index));
      EXPECT_EQ(index, i);
    }
    return author->Build(folder.Path().c_str(), nullptr);
  }

  TempFolder folder;
  std::string objects = folder.MakeFolder("ADV_OBJ/");
};

TEST_F(HdPlaylist, SpellsEveryElementInBothEncodings) {
  const FullPlaylist full;
  ZDVDEX_PLAYLIST wide = full.record;
  wide.nEncoding = ZDVDEX_PL_UTF16;
  wide.nKind = ZDVDEX_PL_AUDIO;
  ASSERT_OK(Build({full.record, wide, {}}));
  // The number counts through both kinds: the audio playlist in second place is APLIST01 and the
  // zeroed third one is VPLIST02, with no VPLIST01.
  ASSERT_THAT(ListFiles(objects), ElementsAre("APLIST01.XML", "VPLIST00.XML", "VPLIST02.XML"));

  std::string body;
  // The files end their lines with LF followed by CR, the reverse of the usual pair, while the
  // literal has bare LFs.
  for (const char byte : std::string(kFullPlaylistBody)) {
    body += byte == '\n' ? "\n\r" : std::string(1, byte);
  }
  const std::string text = LoadText(objects + "VPLIST00.XML");
  EXPECT_THAT(text,
              testing::StartsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n\r"
                                  R"(<Playlist majorVersion="1" minorVersion="0" xmlns=)"));
  EXPECT_EQ(text.substr(text.find("<Configuration>")), body);
  EXPECT_THAT(LoadText(objects + "VPLIST02.XML"),
              EndsWith("\">\n\r<TitleSet>\n\r</TitleSet>\n\r</Playlist>\n\r"));

  EXPECT_EQ(LoadText(objects + "APLIST01.XML").substr(0, 3), "\xFF\xFE<");
  // Canonical XML is UTF-8 and drops the declaration, so files in different encodings compare
  // equal if their content is the same.
  const std::string parsed = MustRun("xmllint --c14n " + objects + "VPLIST00.XML");
  EXPECT_EQ(MustRun("xmllint --c14n " + objects + "APLIST01.XML"), parsed);
  EXPECT_EQ(MustRun("xmllint --xpath 'string(//@displayName)' " + objects + "APLIST01.XML"),
            "Tom & \"Jerry\" <é📀>\n");
}

TEST_F(HdPlaylist, AValueThatItCannotSpellLeavesTheFileAsItWas) {
  const std::basic_string<WCHAR> tooLong(512, 'x');
  // 0xD83D is the first half of a surrogate pair and needs a value from 0xDC00 to 0xDFFF after it;
  // followed by x it encodes no character.
  const WCHAR halfOfAPair[] = {0xD83D, 'x', 0};
  // Each entry breaks one thing in a fresh playlist. Some of the values are fine elsewhere: the
  // secondary clip takes storage and soft, and the application segment takes none, but the primary
  // clip, the substitute clip and the subtitle segment refuse them. The records keep only
  // pointers, so the strings live in the test and are captured by reference.
  const std::function<void(FullPlaylist&)> spoils[] = {
      [](auto& list) { list.configuration.nAperture = 2; },
      [&](auto& list) { list.titles[0].pwszId = tooLong.c_str(); },
      [&](auto& list) { list.titles[0].pwszOnEnd = halfOfAPair; },
      [](auto& list) { list.titles[0].pwszDescription = W("\x01"); },
      [](auto& list) { list.primary.clip.nDataSource = ZDVDEX_PL_SOURCE_STORAGE; },
      [](auto& list) { list.substitute.clip.nSync = ZDVDEX_PL_SYNC_SOFT; },
      [](auto& list) { list.network.pwszSrc = nullptr; },
      [](auto& list) { list.subtitles.nSync = ZDVDEX_PL_SYNC_NONE; },
      [](auto& list) { list.application.pwszManifest = nullptr; },
      [](auto& list) { list.record.nEncoding = 2; },
  };
  const FullPlaylist good;
  ASSERT_OK(Build({good.record}));
  const std::string written = LoadText(objects + "VPLIST00.XML");
  for (const auto& spoil : spoils) {
    SCOPED_TRACE(&spoil - spoils);
    FullPlaylist full;
    spoil(full);
    // The second playlist is valid by itself, as the other test shows, yet it is not written once
    // the first one fails.
    EXPECT_RESULT(Build({full.record, {}}), E_INVALIDARG);
    EXPECT_EQ(LoadText(objects + "VPLIST00.XML"), written);
    EXPECT_FALSE(Exists(objects + "VPLIST01.XML"));
  }
  // Nor does it leave a file where there was none.
  std::filesystem::remove(objects + "VPLIST00.XML");
  FullPlaylist full;
  full.network.pwszSrc = nullptr;
  EXPECT_RESULT(Build({full.record}), E_INVALIDARG);
  EXPECT_FALSE(Exists(objects + "VPLIST00.XML"));
}

}  // namespace
}  // namespace orvalt::test
