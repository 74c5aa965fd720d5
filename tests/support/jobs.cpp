/*
 * Drives the engine through small, fixed jobs and gathers what they leave, so that two runs can be
 * compared byte for byte. The table kJobs pairs a name with a function that makes engine objects,
 * feeds them the host's media and throws when a call fails. RunJob builds the host, arms the fault
 * just around the job, turns an exception into the outcome's failure text, and then reads back
 * host.answer and the output folder. SameOutcome compares the files of two such outcomes.
 */
#include "support/jobs.h"

#include <cstring>

#include "support/evob_plan.h"
#include "support/job_host.h"

namespace orvalt::test {
namespace {

template <class Interface, class Other>
ComPtr<Interface> Query(const ComPtr<Other>& object) {
  ComPtr<Interface> other;
  Must(object->QueryInterface(IidOf<Interface>(), other.PutVoid()));
  return other;
}

/// A folder may be named without the separator at its end.
std::string WithoutSeparator(const TempFolder& folder) {
  // Cuts one character without looking at it, so the folder's path has to end in its separator:
  // "/tmp/x/" gives "/tmp/x". TitleModel and Film build with the separator left on.
  return folder.Path().substr(0, folder.Path().size() - 1);
}

void Answer(JobHost& host, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  host.answer.insert(host.answer.end(), bytes, bytes + size);
}

void Analysis(JobHost& host) {
  const auto query = Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo);
  const JobSources& from = host.sources;
  MpegFileInfo info = {};
  const auto answer = [&](HRESULT result) {
    Must(result);
    // An empty record is how the engine tells of a source that it cannot read.
    const MpegFileInfo empty = {};
    // The call can succeed and still have read nothing, so an all-zero record is turned into a
    // failure here. When the fault is one of allocation, the empty record is let through and goes
    // into the answer instead.
    if (memcmp(&info, &empty, sizeof info) == 0 && !host.IsShortOfMemory()) Must(ORV_E_READ);
    Answer(host, &info, sizeof info);
  };
  for (const auto* path : {&from.programStream, &from.transportStream, &from.vc1, &from.wav}) {
    answer(query->GetInfoFromStreamEx(host.StreamOf(*path), 0, &info));
  }
  answer(query->GetInfoFromFileEx(from.programStream.c_str(), 0, &info));
}

// Has two streams open at once, one made from a stream object and one from a list of files, and
// reads them to the end in turn. The list names the same program stream twice, which the count of
// 2 must match.
void Extraction(JobHost& host) {
  const auto factory = Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream);
  ComPtr<IMediaStream> streams[2];
  Must(factory->CreateStream(host.StreamOf(host.sources.transportStream), ZSELECT_VIDEO,
                             streams[0].Put()));
  const std::string names = NameList({host.sources.programStream, host.sources.programStream});
  Must(factory->CreateStream2(names.data(), 2, ZSELECT_AUDIO, streams[1].Put()));
  for (const auto& stream : streams) {
    uint8_t piece[8000];
    // Starts at the full size to enter the loop, and ends after the first read that gives less. A
    // stream of 20000 bytes comes as 8000, 8000 and 4000; one of 16000 takes a third read that
    // gives 0 and adds nothing.
    for (uint32_t read = sizeof piece; read == sizeof piece;) {
      Must(stream->Read(piece, sizeof piece, &read));
      Answer(host, piece, read);
    }
  }
}

void Stills(JobHost& host) {
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  Bytes still(ZSTILL_MAX_BYTES);
  const auto encode = [&] {
    uint32_t used = 0;
    uint32_t frames = 0;
    Must(encoder->Encode(still.data(), ZSTILL_MAX_BYTES, &used, &frames));
    Answer(host, still.data(), used);
    Answer(host, &frames, sizeof frames);
  };
  // The set holds two pictures, the ready still and the drawn photo, hence the two calls of
  // encode. The same encoder is then given a BMP file.
  Must(encoder->SetSource(host.Photos(/*drawn=*/true), nullptr, nullptr, 0, 0, 0, 0, 0));
  encode();
  encode();
  Must(encoder->SetSource(nullptr, host.sources.bmp.c_str(), nullptr, 0, 0, 0, 0, 1));
  encode();
}

void SingleVob(JobHost& host) {
  const auto mux = Create<IZdvdVobMux>(CLSID_ZdvdVideo);
  Must(mux->SetVideoStream(host.StreamOf(host.sources.video)));
  Must(mux->SetAudioFile(host.sources.ac3.c_str()));
  Must(mux->BuildVob((host.Output() / "single.vob").c_str(), host.Progress()));
}

// Builds a whole DVD-Video from filled records: a title with chapters and a subtitle, a slide
// show, a menu and the first-play command. That command leads to the title menu, whose button
// jumps to title 1.
void TitleModel(JobHost& host) {
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  Must(author->NewProject());
  const ZDVD_CHAPTER chapters[] = {{0}, {15}};
  const ZDVD_SUBTITLE subtitle = {};
  const ZDVDEX_SUBPIC_STREAM source = {.pISubPicStream = host.Subtitles()};
  const ZDVD_SUBPICTURES subpictures = {1, &subtitle, 1, &source};
  const ZDVD_TITLE title = {.pszVideoFiles = host.sources.programStream.c_str(),
                            .nNumChapters = 2,
                            .pChapters = chapters,
                            .pSubPictures = &subpictures};
  Must(author->AddTitle(&title));
  const ZDVD_PHOTO_TITLE slides = {.pIPhotoSet = host.Photos(/*drawn=*/false),
                                   .pszAudioFile = host.sources.ac3.c_str()};
  Must(author->AddStillTitleEx(&slides, nullptr, nullptr));

  const ZDVD_BUTTON button = ColumnButton(1, 1, JumpTitle(1));
  const ZDVD_MENU menu = {.pPictureStream = host.StreamOf(host.sources.still),
                          .pszHighlightFile = host.sources.bmp.c_str(),
                          .nNumButtons = 1,
                          .pButtons = &button,
                          .nLanguage = LetterCode("en"),
                          .nFlags = ZDVD_MENU_PICTURE_IS_STREAM,
                          .nStillTime = ZDVD_STILL_FOREVER};
  Must(author->AddVmgMenu(&menu, nullptr));
  const ZDVD_COMMAND start = JumpTitleMenu();
  Must(author->SetFirstPlayCommands(1, &start));
  host.MakeFolder("VIDEO_TS");
  Must(author->Build(host.Output().Path().c_str(), host.Progress()));
}

/// Film, which is pulled down to 29.97 frames a second.
void Film(JobHost& host) {
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  Must(author->NewProject());
  const ZDVD_TITLE title = {.pszVideoFiles = host.sources.film.c_str()};
  Must(author->AddTitle(&title));
  const ZDVD_COMMAND start = JumpTitle(1);
  Must(author->SetFirstPlayCommands(1, &start));
  host.MakeFolder("VIDEO_TS");
  Must(author->Build(host.Output().Path().c_str(), host.Progress()));
}

/// A still menu with a button, and a slide show.
void MenuAndPhotos(JobHost& host, ZDVDEX_MODE mode) {
  VobProject& project = host.NewVobProject(mode);
  const SubPicInfo place = {.nLeft = 100, .nTop = 100, .nFlags = ZSUBPIC_FORCED};
  const ZDVD_BUTTON button = ColumnButton(1, 1, JumpTitle(1));
  ZDVDEX_BUTTON_GROUP group = {};
  group.pButtons = &button;
  const ZDVDEX_BUTTON_COLORS colours = {};
  VobPlan menu = {
      .video = host.sources.still,
      .subpictures = {{.pszSubPicFile = host.sources.png.c_str(), .pSubPicInfo = &place}},
      .hlis = {{.nEndFrame = ZDVDEX_HLI_NO_END,
                .nSelectEndFrame = ZDVDEX_HLI_NO_END,
                .nNumButtonGroups = 1,
                .nNumButtons = 1,
                .nNumButtonColors = 1,
                .pColors = &colours,
                .pGroups = &group}}};
  const ZDVDEX_STILL_VOB still = menu.StillRecord();
  Must(project->SetStillVob(ZDVDEX_DOMAIN_VMGM, 0, 1, &still));
  Must(project.SetMenuPgc(0, 1, ZDVDEX_MENU_TITLE,
                          {.cells = {{1, 1, 0, 0, 0, ZDVD_STILL_FOREVER}}, .subpictures = {{}}}));
  Must(project.SetFirstPlay(JumpTitleMenu()));

  // DVD gets the WAV file and HD DVD the AIFF, whose samples have to be regrouped, so the two rows
  // of kJobs that run this function cover different sound sources.
  VobPlan slides = {.audio = {mode == ZDVDEX_MODE_DVD ? host.sources.wav : host.sources.aiff24}};
  const ZDVDEX_PHOTOSET_VOB photos = slides.PhotoSetRecord(host.Photos(/*drawn=*/false));
  Must(project->SetPhotoSetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, &photos));
  Must(project.AddTitle(1, 1, {.cells = CellsOfVob(1), .audio = {{0}}}));
  Must(project.Build(host.Progress()));
}

/// A VOB with a subtitle and a layer break, and a block of two angles.
void TitleAndAngles(JobHost& host, ZDVDEX_MODE mode) {
  VobProject& project = host.NewVobProject(mode);
  VobPlan film = {.video = host.sources.video,
                  .audio = {host.sources.ac3, host.sources.mp2},
                  .cells = CellsAt({0, 30}),
                  .subpictures = {{.pISubPicStream = host.Subtitles()}}};
  // The layer break sits on the second cell, the one at 30. It goes with the kLayerBreakNote that
  // both rows of kJobs for this function carry.
  film.cells[1].nCellFlags = ZDVDEX_CELL_LAYER_BREAK;
  Must(project.SetTitleVob(1, 1, film));
  const VobPlan angle = {.video = host.sources.video, .audio = {host.sources.ac3}};
  Must(project.SetAngles(1, 2, ZDVDEX_ANGLES_SEAMLESS | 2, {angle, angle}));
  Must(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 2), .audio = {{0}}, .subpictures = {{}}}));
  Must(project.AddTitle(1, 2, {.cells = AngleBlock(2, 2), .audio = {{0}}}));
  Must(project->Build(WithoutSeparator(project.Folder()).c_str(), host.Progress()));
}

// Adds the video and sound objects first, then a playlist that refers to one of them as MAIN.MAP,
// and builds last. The objects go in through IZdvdAuthorEx and the playlist through IZhdAdvanced,
// another interface of the same author.
void AdvancedContent(JobHost& host) {
  const JobSources& from = host.sources;
  VobProject& project = host.NewVobProject(ZDVDEX_MODE_HD_DVD);
  IZdvdAuthorEx& author = *project.Author();
  // The second file is due after the main video, so it is left out with a warning.
  const ZDVDEX_ADV_FILE files[] = {
      {{.pStream = host.StreamOf(from.still)}, ZDVDEX_ADV_FILE_IS_STREAM, "app.aca", 0, 15, 7},
      {{.pStream = host.StreamOf(from.still)},
       ZDVDEX_ADV_FILE_IS_STREAM,
       "late.aca",
       9000,
       9015,
       7}};
  const ZDVDEX_SUBPIC_STREAM subtitles = {.pISubPicStream = host.Subtitles(),
                                          .nSelect = ZDVDEX_SUBPIC_HD_2BIT};
  Must(AddEvob(author, "MAIN",
               {.video = from.vc1,
                .audio = {from.ac3},
                .subVideo = {from.shortVideo},
                .fields = {.nNumSubPicStreams = 1,
                           .pSubPicStreams = &subtitles,
                           .nNumAdvFiles = 2,
                           .pAdvFiles = files}}));
  Must(AddEvobBlock(author, "ANGLES", 0, {{from.video}, {from.video}}));
  Must(AddEvob(author, "AVC", {from.h264, {from.dts}}));
  Must(AddObject(author, "SOUND", {.audio = {from.ac3}}));

  const ZDVDEX_PL_PRIMARY_AV_CLIP clip = {{nullptr, 0, 60, ORVALT_WIDE("MAIN.MAP")}};
  // The identifier puts the writing of text to the test: XML cannot hold a bare ampersand, and the
  // accented letter takes two bytes in UTF-8, the encoding that the playlist asks for below.
  const ZDVDEX_PL_TITLE title = {.pwszId = ORVALT_WIDE("first & \u00E9"),
                                 .nTitleDuration = 60,
                                 .nDefaultLanguage = ZDVDEX_PL_NONE,
                                 .primaryClips = {1, &clip}};
  const ZDVDEX_PL_CONFIGURATION configuration = {1024, ZDVDEX_PL_APERTURE_720, {255, 0, 0}, 0, 30};
  const ZDVDEX_PLAYLIST list = {1, 0, ZDVDEX_PL_UTF8, ZDVDEX_PL_VIDEO, &configuration, {1, &title}};
  Must(Query<IZhdAdvanced>(project.Author())->AddPlaylist(&list, nullptr));
  host.MakeFolder("ADV_OBJ");
  Must(project->Build(WithoutSeparator(project.Folder()).c_str(), host.Progress()));
}

// A template because it serves both IZdvdImage and IZdcdDataCdApi, which need no more in common
// than GetRootDirectory. No reference is taken on the directory, so use the result while the
// project lives.
template <class Project>
IDiscDirectory& AddExtraFiles(JobHost& host, Project& project) {
  IDiscDirectory* root = nullptr;
  Must(project.GetRootDirectory(&root));
  Must(root->AddFolderA(host.sources.extra.c_str(), nullptr, nullptr, FALSE, nullptr, nullptr,
                        nullptr));
  return *root;
}

// The source folder holds a VIDEO_TS and an HVDVD_TS, so `scan` decides which is taken up, and
// `flags` must suit it: kJobs pairs the DVD-Video scan with Joliet and the HVDVD_TS scan with the
// HD DVD flag.
void Image(JobHost& host, uint32_t scan, uint32_t flags) {
  const auto image = Create<IZdvdImage>(CLSID_ZdvdVideo);
  Must(image->NewImage());
  // The second scan replaces the folders of the first.
  for (int scans = 0; scans < 2; ++scans) {
    Must(Query<IZdvdImageItems2>(image)->AddImageFileEx(host.sources.disc.c_str(), scan));
  }
  AddExtraFiles(host, *image);
  Must(image->WriteImageFile(flags, 0, (host.Output() / "disc.iso").c_str(), "DISC",
                             host.Progress()));
}

void DataCd(JobHost& host) {
  const auto cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  Must(cd->NewProject());
  IDiscDirectory& root = AddExtraFiles(host, *cd);
  // Large enough for a progress report.
  Must(root.AddFileA(host.sources.bmp.c_str(), nullptr, nullptr, nullptr, nullptr));
  Must(cd->BuildImageW(ZCD_BUILD_JOLIET, 0, Wide(host.Output() / "disc.img").c_str(),
                       ORVALT_WIDE("Data"), host.Progress()));
}

// `isSuper` chooses the author's class, the sources and the menu. A Video CD gets two video files
// and a separate sound file; a Super Video CD gets one stream, no sound file, and menu pages.
void VideoCd(JobHost& host, CdKind kind) {
  const bool isSuper = kind == CdKind::kSvcd;
  const auto author = Create<IZvcdAuthor>(isSuper ? CLSID_ZsvdVideo : CLSID_ZvcdVideo);
  Must(author->NewProject());
  const ZVCD_ENTRY entry = EntryAt(0);
  // A Video CD's title is a list of files, read as one.
  std::vector<std::string> files = {host.sources.vcdVideo, host.sources.vcdVideo};
  if (isSuper) files = {host.sources.svcdStream};
  // Made after the choice of files and kept in a local, since the title points into it. The count
  // below comes from the same list: 2 for a Video CD, 1 for a Super Video CD.
  const std::string videos = NameList(files);
  const ZVCD_TITLE title = {.pszVideoFiles = videos.c_str(),
                            .nNumEntries = 1,
                            .nNumVideoFiles = static_cast<uint16_t>(files.size()),
                            .pEntries = &entry,
                            .pszAudioFile = isSuper ? nullptr : host.sources.cdAudio.c_str()};
  Must(author->AddTitle(&title));
  if (isSuper) Must(author->AddMenuPages(ZVCD_NTSC, host.MenuPages(), nullptr, nullptr, nullptr));
  Must(author->BuildImage(0, (host.Output() / "disc.img").c_str(), "DISC", host.Progress()));
}

void Archive(JobHost& host) {
  const auto path = Wide(host.sources.video);
  // The flags tell how to read an entry's name and source. The first entry has none and gives a
  // wide name and a path; the second sets both and gives a narrow name and a stream. `path` is a
  // local because the entry keeps a pointer into it.
  const ArchiveSourceEntry entries[] = {{{ORVALT_WIDE("file \u20AC")}, {path.c_str()}},
                                        {{.pszName = "stream"},
                                         {.pStream = host.StreamOf(host.sources.still)},
                                         ZARCHIVE_SOURCE_IS_STREAM | ZARCHIVE_NAME_IS_NARROW}};
  Must(Create<IQVXArchivedDataApi>(CLSID_QVXArchivedData)
           ->WriteArchive(2, entries, 0, Wide(host.Output() / "app.aca").c_str(), host.Progress()));
}

constexpr bool kAllOrNothing = true;

/// A note for mastering beside the disc, which a build may fail to write and still succeed.
constexpr const char* kLayerBreakNote = "LayerBreak.meta";

// A lambda without captures turns into the plain function pointer that Job holds, which lets one
// function serve two rows with different arguments. Fields are filled by position, so a row with a
// note has to spell out the `false` before it.
constexpr Job kJobs[] = {
    {"Analysis", Analysis},
    {"Extraction", Extraction},
    {"Stills", Stills},
    {"SingleVob", SingleVob, kAllOrNothing},
    {"TitleModel", TitleModel},
    {"Film", Film},
    {"DvdMenu", [](JobHost& host) { MenuAndPhotos(host, ZDVDEX_MODE_DVD); }},
    {"DvdAngles", [](JobHost& host) { TitleAndAngles(host, ZDVDEX_MODE_DVD); }, false,
     kLayerBreakNote},
    {"HdMenu", [](JobHost& host) { MenuAndPhotos(host, ZDVDEX_MODE_HD_DVD); }},
    {"HdAngles", [](JobHost& host) { TitleAndAngles(host, ZDVDEX_MODE_HD_DVD); }, false,
     kLayerBreakNote},
    {"HdAdvanced", AdvancedContent},
    {"DvdImage", [](JobHost& host) { Image(host, ZDVD_SCAN_DVD_VIDEO, ZDVD_IMAGE_JOLIET); },
     kAllOrNothing},
    {"HdImage", [](JobHost& host) { Image(host, ZDVD_SCAN_HVDVD_TS, ZDVD_IMAGE_HD_DVD); },
     kAllOrNothing},
    {"DataCd", DataCd, kAllOrNothing},
    {"Vcd", [](JobHost& host) { VideoCd(host, CdKind::kVcd); }, kAllOrNothing},
    {"Svcd", [](JobHost& host) { VideoCd(host, CdKind::kSvcd); }, kAllOrNothing},
    {"Archive", Archive},
};

}  // namespace

std::span<const Job> Jobs() { return kJobs; }

// The host is made before the fault is armed and outside the try block, so its setup does not
// count towards the fault's target, and an exception from it reaches the caller. The job's own
// locals are destroyed while the fault is still armed, after a success and after a throw.
JobOutcome RunJob(const Job& job, Fault& fault) {
  JobHost host(fault);
  JobOutcome outcome;
  try {
    fault.armed = true;
    job.run(host);
    fault.armed = false;
  } catch (const std::exception& error) {
    // Disarmed before the text is copied, since that copy may allocate and a lasting fault could
    // strike it as well.
    fault.armed = false;
    outcome.failure = error.what();
  }
  // What a failed job leaves is not meant to play, and what one under a fault makes must be the
  // same as without it, which is what the model has played.
  if (fault.kind != FaultKind::kNone || !outcome.failure.empty()) {
    host.Output().LeaveOutOfDecoderModel();
  }
  if (!host.answer.empty()) outcome.files["answer"] = host.answer;
  for (const std::string& name : ListFiles(host.Output().Path())) {
    outcome.files[name] = LoadBytes(host.Output() / name);
  }
  return outcome;
}

// The default Fault is of kind kNone, which matches none of the real events, so arming it changes
// nothing.
JobOutcome RunJob(const Job& job) {
  Fault none;
  JobOutcome outcome = RunJob(job, none);
  if (!outcome.failure.empty()) throw std::runtime_error(job.name + (": " + outcome.failure));
  return outcome;
}

// Looks at the files and not at `failure`. The loop finds missing and differing files, the count
// after it extra ones. When the note is there on both sides, its bytes must match too.
testing::AssertionResult SameOutcome(const JobOutcome& actual, const JobOutcome& expected,
                                     const char* note) {
  size_t lacking = 0;
  for (const auto& [name, bytes] : expected.files) {
    if (!actual.files.contains(name) && note && name == note) {
      ++lacking;
    } else if (!actual.files.contains(name)) {
      return testing::AssertionFailure() << name << " is missing";
    } else if (auto same = SameBytes(actual.files.at(name), bytes); !same) {
      return same << " of " << name;
    }
  }
  // By now an expected file was either found or counted as lacking, so the sum is equal or too
  // large. With 3 files expected and the note missing, 2 + 1 = 3 passes; a stray file makes it 3 +
  // 1 = 4 and fails.
  if (actual.files.size() + lacking == expected.files.size()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "there are more files";
}

}  // namespace orvalt::test
