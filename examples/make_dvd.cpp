// Authors a DVD-Video folder through the title model (IZdvdAuthor).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "console_host.h"

namespace {

// Authors a DVD-Video folder in which titles are reached through menus. MakeDvd first checks the
// sources, the files already in the output folder and the menu picture, then adds the titles and
// menus, sets the first command and builds. With a picture, a single menu has a button for each
// title, and titles return to it; without one, a command-only menu for each title chains them.
// Menu owns two Pictures, one shown and one a highlight mask, which the engine reads as streams.
// The file times noted at the start let an interrupted build be cleaned up afterwards.
constexpr char kUsage[] = R"(Usage: make-dvd [--audio FILE] [--menu BMP] [--force] OUT_DIR VIDEO...
Writes OUT_DIR/VIDEO_TS with a title for each VIDEO, an MPEG-2 stream fit for DVD-Video. Every
file in OUT_DIR/VIDEO_TS is deleted first, so make-dvd stops when one is not a disc's
(VIDEO_TS.* or VTS_*), and names them. Ctrl-C removes the files of the unfinished disc.
  --audio FILE  the sound of every title (AC-3, MP2, DTS or WAV), in place of the video's own
  --menu BMP    a 24-bit picture, 720 x 480 for NTSC titles or 720 x 576 for PAL ones. The disc
                starts with it and a button for each title; without it the titles play one after
                the other.
  --force       delete the other files of OUT_DIR/VIDEO_TS, too
)";

constexpr DiscNeeds kDvdVideo = {"a DVD-Video", ZFIT_DVD, ZFIT_DVD_TOLERATED | ZFIT_DVD_ACCEPTED,
                                 "MPEG-2 video of 720, 704 or 352 x 480 at 29.97 frames/s or x 576 "
                                 "at 25, of at most 9800 kbit/s, "
                                 "and AC-3, MPEG Layer II, DTS or PCM sound at 48 kHz"};

// Navigation commands. A title cannot jump to another title set, so it calls a menu that does.
ZDVD_COMMAND JumpToTitle(uint8_t title) { return {{0x30, 0x02, 0, 0, 0, title}}; }
// Serves as the disc's first command, which runs outside a title; a title uses CallMenu instead.
ZDVD_COMMAND JumpToMenu(uint8_t menu) { return {{0x30, 0x06, 0, menu, 0, 0xC0}}; }
ZDVD_COMMAND CallMenu(uint8_t menu) { return {{0x30, 0x08, 0, menu, 1, 0xC0}}; }

/// A BMP in memory that can be painted on, and that the engine reads as a stream.
class Picture final : public LongLived<IByteStream> {
 public:
  static constexpr uint32_t kWidth = 720;

  explicit Picture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Check(file ? S_OK : ORV_E_OPEN, "open " + path);
    m_bytes.assign(std::istreambuf_iterator<char>(file), {});
    // The height follows from the file's size: 54 + 480 x 2160 = 1036854 bytes make 480 rows. Once
    // it is accepted, the painting code can count on that many full rows in memory.
    const bool fits = Height() == 480 || Height() == 576;  // the engine checks the header
    Check(fits ? S_OK : ORV_E_BITMAP_FORMAT, "use " + path);
  }

  bool IsPal() const { return Height() == 576; }
  uint32_t Height() const {
    // The maximum keeps the unsigned subtraction from wrapping when the file is shorter than a
    // header; the height is then 0.
    return static_cast<uint32_t>((std::max(m_bytes.size(), kHeaderBytes) - kHeaderBytes) /
                                 kRowBytes);
  }

  // Paints a rectangle given from the top left corner. Nothing is clipped, so the caller must keep
  // it inside the picture.
  void Fill(uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t grey) {
    for (uint32_t y = top; y < top + height; ++y) {  // a BMP's rows run upwards
      // In a picture of 480 rows, y = 0 is stored as row 479. One value for all three colour bytes
      // makes a grey.
      std::memset(&m_bytes[kHeaderBytes + (Height() - 1 - y) * kRowBytes + left * 3], grey,
                  width * 3);
    }
  }

  HRESULT ORVALT_CALL GetSize(uint64_t* size) override {
    *size = m_bytes.size();
    return S_OK;
  }
  HRESULT ORVALT_CALL Seek(uint64_t position) override {
    // Held to the size, because copy in Read throws when its position lies beyond the end of the
    // string. At the end, Read succeeds with a count of 0.
    m_position = static_cast<size_t>(std::min<uint64_t>(position, m_bytes.size()));
    return S_OK;
  }
  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = static_cast<uint32_t>(m_bytes.copy(static_cast<char*>(buffer), count, m_position));
    m_position += *read;
    return S_OK;
  }
  HRESULT ORVALT_CALL Lock() override { return S_OK; }
  HRESULT ORVALT_CALL Unlock() override { return S_OK; }

 private:
  static constexpr size_t kHeaderBytes = 54;
  // 2160 is a multiple of four, so the rows of this width need none of the padding that BMP
  // otherwise asks for.
  static constexpr size_t kRowBytes = kWidth * 3;

  std::string m_bytes;
  size_t m_position = 0;
};

/// The picture with numbered buttons painted on it, and the mask that says where the player lights
/// the current button up: white is background, black is pattern.
class Menu {
 public:
  // The mask starts as a copy of the picture to get the same header and size; its pixels are then
  // painted over. The copy relies on m_picture being declared before m_mask.
  explicit Menu(const std::string& path) : m_path(path), m_picture(path), m_mask(m_picture) {
    m_mask.Fill(0, 0, Picture::kWidth, m_mask.Height(), kWhite);
  }

  /// A player shows the menu or the title wrongly unless both are of one TV standard.
  void CheckStandardOf(const std::string& video) const {
    const MpegFileInfo info = DescribeFile(video);
    if (info.nVideoType == ZVIDEO_NONE) return;  // adding the title says why
    // The rate is in frames per 1000 seconds, so 25000 is 25 frames/s. Every other rate counts as
    // NTSC here.
    const bool isPal = info.nFrameRate == 25000 || info.nFrameRate == 50000;
    if (isPal == m_picture.IsPal()) return;
    throw std::runtime_error(
        "failed to use " + m_path + " as the menu: it is " + std::to_string(Picture::kWidth) +
        " x " + std::to_string(m_picture.Height()) + ", for " +
        (m_picture.IsPal() ? "PAL" : "NTSC") + ", but " + video + " is " +
        (isPal ? "PAL" : "NTSC") + " video; a menu and its titles must share their TV standard");
  }

  void AddTo(IZdvdAuthor& author, uint32_t titles) {
    // Six rows of six is the most that fits: in a 480-row picture the top row of six starts at 480
    // - 48 - 6 x 64 = 48, and a seventh would take the unsigned result below zero.
    Check(titles <= kColumns * kColumns ? S_OK : ORV_E_BUTTON_COUNT, "lay the menu out");
    std::vector<ZDVD_BUTTON> buttons;
    // Drawing changes both pictures, so it has to be finished before the menu is handed to the
    // engine.
    for (uint32_t title = 1; title <= titles; ++title) buttons.push_back(DrawButton(title, titles));
    const ZDVD_MENU menu = {
        .pPictureStream = &m_picture,
        .pHighlightStream = &m_mask,
        .nNumButtons = static_cast<uint16_t>(titles),
        .pButtons = buttons.data(),
        .nLanguage = orvalt::LetterCode("en"),
        .nFlags = ZDVD_MENU_PICTURE_IS_STREAM | ZDVD_MENU_HIGHLIGHT_IS_STREAM,
        .nStillTime = ZDVD_STILL_FOREVER,
        .pattern = {.selected = {{255, 200, 0}, 0xF0}, .activated = {{255, 60, 0}, 0xF0}}};
    Check(author.AddVmgMenu(&menu, nullptr), "add the menu");
  }

 private:
  static constexpr uint8_t kBlack = 0, kDark = 32, kWhite = 255;
  static constexpr uint32_t kColumns = 6, kWidth = 84, kHeight = 52, kGap = 12, kFrame = 4;

  /// The rows of buttons are centred above the bottom edge.
  ZDVD_BUTTON DrawButton(uint32_t title, uint32_t titles) {
    // Counts rows from the bottom, which is 1. With 8 titles, title 1 gets 1 - 0 + 1 = 2 and title
    // 8 gets 1 - 1 + 1 = 1.
    const uint32_t rowsUp = (titles - 1) / kColumns - (title - 1) / kColumns + 1;
    // The block is centred as wide as its fullest row; the extra gap makes up for the one that the
    // last column does not need. With 8 titles it starts at (732 - 576) / 2 = 78, and title 8,
    // second in its row, is at 174.
    const uint32_t left =
        (Picture::kWidth + kGap - std::min(titles, kColumns) * (kWidth + kGap)) / 2 +
        (title - 1) % kColumns * (kWidth + kGap);
    // In a 480-row picture with 8 titles, title 1 is at 480 - 48 - 128 = 304 and title 8 at 368.
    const uint32_t top = m_picture.Height() - 4 * kGap - rowsUp * (kHeight + kGap);
    m_picture.Fill(left, top, kWidth, kHeight, kDark);
    DrawNumber(title, left + kWidth / 2, top + kHeight / 2);
    // Black first, then white inside it, leaves a black frame 4 pixels wide: the part that lights
    // up. In the other order the whole button would.
    m_mask.Fill(left, top, kWidth, kHeight, kBlack);
    m_mask.Fill(left + kFrame, top + kFrame, kWidth - 2 * kFrame, kHeight - 2 * kFrame, kWhite);

    // The end coordinates are inclusive. A button with no neighbour in a direction names itself:
    // with 8 titles, down from 2 goes to 8, but from 3 stays on 3. Left and right run on through
    // the rows, so left from 7 goes to 6.
    ZDVD_BUTTON button = {.nXStart = left,
                          .nXEnd = left + kWidth - 1,
                          .nYStart = top,
                          .nYEnd = top + kHeight - 1,
                          .nUp = title > kColumns ? title - kColumns : title,
                          .nDown = title + kColumns <= titles ? title + kColumns : title,
                          .nLeft = std::max(title - 1, 1U),
                          .nRight = std::min(title + 1, titles)};
    std::ranges::copy(JumpToTitle(title).bytes, button.command);
    return button;
  }

  void DrawNumber(uint32_t number, uint32_t centreX, uint32_t centreY) {
    // Five rows of three dots, each row an octal digit.
    constexpr uint16_t kDigits[] = {075557, 026227, 071747, 071717, 055711,
                                    074717, 074757, 071111, 075757, 075717};
    constexpr uint32_t kDot = 6;
    const std::string text = std::to_string(number);
    // A digit is three dots wide plus one of space, and the space after the last is left out. "12"
    // is 7 dots wide, so it starts 21 pixels left of the centre.
    auto left = static_cast<uint32_t>(centreX - (4 * text.size() - 1) * kDot / 2);
    for (const char digit : text) {
      for (uint32_t dot = 0; dot < 15; ++dot) {
        // Bit 14 is the top left dot and bit 0 the bottom right. The 1 has a top row of octal 2,
        // binary 010, so only its middle dot is painted.
        if (!(kDigits[digit - '0'] >> (14 - dot) & 1)) continue;
        m_picture.Fill(left + dot % 3 * kDot, centreY - 5 * kDot / 2 + dot / 3 * kDot, kDot, kDot,
                       kWhite);
      }
      left += 4 * kDot;
    }
  }

  std::string m_path;
  Picture m_picture;
  Picture m_mask;
};

bool IsDiscFile(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  for (char& letter : name) {
    // The cast to unsigned char matters, as toupper is undefined for the negative values a plain
    // char can hold.
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  }
  return name.starts_with("VIDEO_TS.") || name.starts_with("VTS_");
}

using WriteTimes = std::map<std::filesystem::path, std::filesystem::file_time_type>;

/// The files in the folder, and when each was last written.
WriteTimes FilesIn(const std::filesystem::path& folder) {
  WriteTimes files;
  std::error_code error;  // a folder that is not there holds no files
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Subfolders are left out, so they neither stop a build nor get removed after an interrupted
    // one.
    if (!entry.is_directory()) files.emplace(entry.path(), entry.last_write_time());
  }
  return files;
}

/// The engine deletes every file in the folder before it writes the disc.
void RefuseOtherFiles(const WriteTimes& files, const std::filesystem::path& folder) {
  std::string others;
  // Gathers all the names before failing, so that one message lists every file in the way.
  for (const auto& [path, time] : files) {
    if (!IsDiscFile(path)) others += "\n  " + path.filename().string();
  }
  if (others.empty()) return;
  throw std::runtime_error("failed to build the disc: " + folder.string() +
                           " holds files that are not a disc's, which building would delete:" +
                           others + "\nMove them, or give --force to delete them.");
}

/// Removes the disc's files that were written since `before` was taken; says whether there were
/// any.
bool RemoveNewDiscFiles(const WriteTimes& before, const std::filesystem::path& folder) {
  bool removed = false;
  // FilesIn returns a finished list, so removing files does not disturb a directory walk in
  // progress.
  for (const auto& [path, time] : FilesIn(folder)) {
    const auto old = before.find(path);
    // Keeps a disc file whose time is the same as before. A file of the same name that was
    // rewritten has a new time and is removed.
    if (!IsDiscFile(path) || (old != before.end() && old->second == time)) continue;
    std::error_code error;
    // A file that cannot be removed raises no exception and does not count as removed.
    removed |= std::filesystem::remove(path, error);
  }
  return removed;
}

std::string MakeDvd(Arguments arguments, IZprogressSink* progress) {
  const std::string audio = TakeOption(arguments, "--audio");
  const std::string menuPicture = TakeOption(arguments, "--menu");
  const bool force = TakeFlag(arguments, "--force");
  // The options have been taken out by now, so argument 0 is the folder and argument n is title n.
  // Two operands at least also keep the title count below from wrapping.
  RequireOperands(arguments, 2);
  const std::string folder = arguments[0] + "/";
  const std::filesystem::path videoTs = std::filesystem::path(arguments[0]) / "VIDEO_TS";
  const auto titles = static_cast<uint32_t>(arguments.size() - 1);
  for (uint32_t number = 1; number <= titles; ++number) {
    CheckSourceFile(arguments[number], SourceKind::kVideo);
  }
  if (!audio.empty()) CheckSourceFile(audio, SourceKind::kAudio);
  // Must be taken before the build, as it is what RemoveNewDiscFiles compares with.
  const WriteTimes before = FilesIn(videoTs);
  if (!force) RefuseOtherFiles(before, videoTs);

  std::optional<Menu> menu;  // must outlive the project, which reads its pictures
  if (!menuPicture.empty()) {
    menu.emplace(menuPicture);
    for (uint32_t number = 1; number <= titles; ++number) menu->CheckStandardOf(arguments[number]);
  }
  // Declared after the menu and so destroyed before it, which keeps the pictures alive for as long
  // as this pointer holds the project.
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  Check(author->NewProject(), "begin a project");

  for (uint32_t number = 1; number <= titles; ++number) {
    // With a picture, menu 1 shows it. Without, menu n is one command that starts title n.
    const ZDVD_COMMAND atEnd = CallMenu(menuPicture.empty() ? number + 1 : 1);
    // In a chain of three, title 1 ends by calling menu 2, which starts title 2. The last title
    // gets a count of 0, since the menu after it does not exist.
    const ZDVD_TITLE title = {.pszVideoFiles = arguments[number].c_str(),
                              .nNumPostCommands = menuPicture.empty() && number == titles ? 0U : 1U,
                              .pCommands = &atEnd,
                              .pszAudioFile = audio.empty() ? nullptr : audio.c_str()};
    CheckSources(author->AddTitleEx(&title, nullptr, nullptr),
                 "add " + arguments[number] + (audio.empty() ? "" : " with " + audio),
                 audio.empty() ? Arguments{arguments[number]} : Arguments{arguments[number], audio},
                 kDvdVideo);
    if (!menuPicture.empty()) continue;
    // Each pass adds its title's relay, so menus and titles keep the same numbers, which the
    // number + 1 above depends on.
    const ZDVD_COMMAND play = JumpToTitle(number);
    const ZDVD_MENU relay = {
        .nNumPreCommands = 1, .pCommands = &play, .nLanguage = orvalt::LetterCode("en")};
    Check(author->AddVmgMenu(&relay, nullptr), "chain the titles");
  }
  if (menu) menu->AddTo(*author, titles);

  // Menu 1 is right in both cases: it is either the picture with the buttons or the relay to title
  // 1.
  const ZDVD_COMMAND start = JumpToMenu(1);
  Check(author->SetFirstPlayCommands(1, &start), "set the first command");

  std::filesystem::create_directories(videoTs);
  const HRESULT built = author->Build(folder.c_str(), progress);
  // The result is held back from Check so that the files can be removed first. Both conditions are
  // needed: an abort that Ctrl-C did not cause leaves the folder as it is.
  if (built == E_ABORT && Interrupted()) {
    const bool removed = RemoveNewDiscFiles(before, videoTs);
    // The result is a failure here, so this call ends the job with the abort code, and the extra
    // line appears only when something was removed.
    Check(built, "build the disc",
          removed ? "The unfinished disc's files were removed from " + videoTs.string() + "." : "");
  }
  Check(built, "build the disc");
  return WrittenLine(
      "a DVD-Video of " + std::to_string(titles) + (titles == 1 ? " title" : " titles"), videoTs,
      DvdPlayingTime(videoTs));
}

}  // namespace

int main(int argc, char** argv) { return RunHost(argc, argv, kUsage, MakeDvd); }
