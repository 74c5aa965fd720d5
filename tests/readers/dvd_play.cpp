// Usage: dvd-play (FOLDER | IMAGE) ACTION...
// Has libdvdnav play a disc as a viewer would, from its first VOBU on.
//
// Playing:  until-menu, until-title, until-buttons, until-still (an endless one), until-stop: these
//           do nothing if that is where the player is. until-cell, vobus=N, skip-still.
// Buttons:  up, down, left, right, select=N, activate
// Jumps:    call=title|root|subtitle|audio|angle|chapter, resume, title=N, chapter=N (of the title
//           being played), next, previous, time=SECONDS. Like activate, each plays to where it
//           lands.
// Streams:  audio=N, subtitle=N (both from 0), subtitle=off, angle=N (from 1)
// Asking:   where, streams
//
// The trace has a line for each action ("> down"), and for each of these:
//   vmgm cell 1 vob 1               a menu's cell begins ("vtsm 2 ..." in a title set)
//   title 1 chapter 2 cell 2 vob 1  a title's cell begins, a jump lands, or the angle changes
//   buttons 3, selected 1           buttons appear; "selected 2" after a move
//   still 5, still forever, stop
//   at 2.50                         after time= and where: seconds into the program chain
//   audio 1, subtitle 0, angle 1/2  for streams: the numbers of the streams in the VOB
// An action that is refused or never ends prints "failed: ..." and makes the exit status 1.
#include <dvdnav/dvdnav.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

// The limits of one action, and of the whole run in case the library itself loops.
constexpr int kMaxCells = 100;
constexpr int kMaxEvents = 10'000'000;
constexpr unsigned kMaxSeconds = 120;

constexpr int kEndlessStill = 0xFF;
constexpr double kTicksPerSecond = 90000;

[[noreturn]] void Fail(const std::string& why) {
  std::printf("failed: %s\n", why.c_str());
  std::exit(1);
}

void Ignore(void*, dvdnav_logger_level_t, const char*, va_list) {}

class Player {
 public:
  explicit Player(const char* path) {
    static constexpr dvdnav_logger_cb kLogger = {Ignore};
    if (dvdnav_open2(&m_nav, nullptr, &kLogger, path) != DVDNAV_STATUS_OK) {
      Fail("cannot open the disc");
    }
    Must(dvdnav_set_readahead_flag(m_nav, 0));
    Must(dvdnav_set_PGC_positioning_flag(m_nav, 1));
    Land();
  }
  Player(const Player&) = delete;
  ~Player() { dvdnav_close(m_nav); }

  void Do(const std::string& action) {
    std::printf("> %s\n", action.c_str());
    const size_t equals = action.find('=');
    const std::string name = action.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : action.substr(equals + 1);
    if (!Play(name, value) && !Press(name, value) && !Jump(name, value) && !Choose(name, value)) {
      Fail("unknown action");
    }
  }

 private:
  enum class State { kPlaying, kStill, kStopped };

  void Must(dvdnav_status_t status) {
    if (status != DVDNAV_STATUS_OK) Fail(dvdnav_err_to_string(m_nav));
  }
  pci_t* Pci() { return dvdnav_get_current_nav_pci(m_nav); }

  bool Play(const std::string& name, const std::string& value) {
    if (name == "until-menu") {
      PlayUntil([&] { return !m_inTitle; });
    } else if (name == "until-title") {
      PlayUntil([&] { return m_inTitle; });
    } else if (name == "until-buttons") {
      PlayUntil([&] { return m_buttons > 0; });
    } else if (name == "until-still") {
      PlayUntil([&] { return m_state == State::kStill; });
    } else if (name == "until-stop") {
      PlayUntil([&] { return m_state == State::kStopped; });
    } else if (name == "until-cell") {
      PlayUntil([&, cells = m_cells] { return m_cells > cells; });
    } else if (name == "vobus") {
      PlayUntil([&, end = m_vobus + std::stoi(value)] { return m_vobus >= end; });
    } else if (name == "skip-still") {
      Must(dvdnav_still_skip(m_nav));
      Land();
    } else {
      return false;
    }
    return true;
  }

  bool Press(const std::string& name, const std::string& value) {
    static const std::map<std::string, dvdnav_status_t (*)(dvdnav_t*, pci_t*)> kMoves = {
        {"up", dvdnav_upper_button_select},
        {"down", dvdnav_lower_button_select},
        {"left", dvdnav_left_button_select},
        {"right", dvdnav_right_button_select}};
    if (name == "activate") {
      Must(dvdnav_button_activate(m_nav, Pci()));
      Land();
    } else if (name == "select" || kMoves.contains(name)) {
      Must(name == "select" ? dvdnav_button_select(m_nav, Pci(), std::stoi(value))
                            : kMoves.at(name)(m_nav, Pci()));
      const int button = SelectedButton();
      std::printf("selected %d\n", button);
      if (name != "select" && Pci()->hli.btnit[button - 1].auto_action_mode) Land();
    } else {
      return false;
    }
    return true;
  }

  bool Jump(const std::string& name, const std::string& value) {
    static const std::map<std::string, DVDMenuID_t> kMenus = {
        {"title", DVD_MENU_Title}, {"root", DVD_MENU_Root},   {"subtitle", DVD_MENU_Subpicture},
        {"audio", DVD_MENU_Audio}, {"angle", DVD_MENU_Angle}, {"chapter", DVD_MENU_Part}};
    if (name == "call" && kMenus.contains(value)) {
      Must(dvdnav_menu_call(m_nav, kMenus.at(value)));
    } else if (name == "resume") {
      Must(dvdnav_menu_call(m_nav, DVD_MENU_Escape));
    } else if (name == "title") {
      Must(dvdnav_title_play(m_nav, std::stoi(value)));
    } else if (name == "chapter") {
      Must(dvdnav_part_search(m_nav, std::stoi(value)));
    } else if (name == "next") {
      Must(dvdnav_next_pg_search(m_nav));
    } else if (name == "previous") {
      Must(dvdnav_prev_pg_search(m_nav));
    } else if (name == "time") {
      Must(dvdnav_time_search(m_nav, static_cast<uint64_t>(std::stod(value) * kTicksPerSecond)));
    } else {
      return false;
    }
    if (m_state == State::kStill) Must(dvdnav_still_skip(m_nav));
    Land();
    if (name == "time") PrintTime();
    return true;
  }

  bool Choose(const std::string& name, const std::string& value) {
    constexpr uint8_t kSet = 0x80;
    constexpr uint8_t kShown = 0x40;
    if (name == "audio") {
      SetStreams(kSet | std::stoi(value), 0);
    } else if (name == "subtitle") {
      SetStreams(0, value == "off" ? kSet : kSet | kShown | std::stoi(value));
    } else if (name == "angle") {
      Must(dvdnav_angle_change(m_nav, std::stoi(value)));
    } else if (name == "streams") {
      PrintStreams();
    } else if (name == "where") {
      PrintPlace();
      PrintTime();
    } else {
      return false;
    }
    return true;
  }

  /// The library has no call for this, but runs the SetSTN command as if a button held it.
  void SetStreams(uint8_t audio, uint8_t subtitle) {
    vm_cmd_t command = {{0x51, 0, 0, audio, subtitle, 0, 0, 0}};
    Must(dvdnav_button_activate_cmd(m_nav, SelectedButton(), &command));
  }

  int SelectedButton() {
    int32_t button = 0;
    Must(dvdnav_get_current_highlight(m_nav, &button));
    return button;
  }

  void PrintStreams() {
    const int subtitle = dvdnav_get_active_spu_stream(m_nav);  // negative when it is not shown
    int32_t angle = 0;
    int32_t angles = 0;
    Must(dvdnav_get_angle_info(m_nav, &angle, &angles));
    std::printf("audio %d, subtitle %s, angle %d/%d\n", dvdnav_get_active_audio_stream(m_nav),
                subtitle < 0 ? "off" : std::to_string(subtitle).c_str(), angle, angles);
  }

  void PrintTime() {
    std::printf("at %.2f\n", static_cast<double>(dvdnav_get_current_time(m_nav)) / kTicksPerSecond);
  }

  void PrintPlace() {
    int32_t title = 0;
    int32_t chapter = 0;
    if (m_inTitle) {
      Must(dvdnav_current_title_info(m_nav, &title, &chapter));
      std::printf("title %d chapter %d", title, chapter);
    } else if (dvdnav_is_domain_vtsm(m_nav)) {
      std::printf("vtsm %d", m_vts);
    } else {
      std::printf("vmgm");
    }
    std::printf(" cell %d vob %d\n", m_cell, m_vob);
  }

  /// Plays to the next VOBU, unless the disc halts before it.
  void Land() {
    m_state = State::kPlaying;
    PlayUntil([&, vobus = m_vobus] { return m_vobus > vobus || m_state != State::kPlaying; });
  }

  void PlayUntil(const std::function<bool()>& done) {
    const int cells = m_cells;
    for (int events = 0; !done(); ++events) {
      if (m_state != State::kPlaying) Fail("the disc has halted");
      if (events == kMaxEvents || m_cells - cells > kMaxCells) Fail("the disc plays on and on");
      Step();
    }
  }

  void Step() {
    alignas(8) uint8_t block[DVD_VIDEO_LB_LEN];
    int32_t event = 0;
    int32_t length = 0;
    Must(dvdnav_get_next_block(m_nav, block, &event, &length));
    switch (event) {
      case DVDNAV_VTS_CHANGE:
        m_vts = reinterpret_cast<dvdnav_vts_change_event_t*>(block)->new_vtsN;
        break;
      case DVDNAV_CELL_CHANGE:
        m_cell = reinterpret_cast<dvdnav_cell_change_event_t*>(block)->cellN;
        [[fallthrough]];
      case DVDNAV_HOP_CHANNEL:
        m_moved = true;
        break;
      case DVDNAV_NAV_PACKET:
        return OnVobu();
      case DVDNAV_STILL_FRAME:
        return OnStill(reinterpret_cast<dvdnav_still_event_t*>(block)->length);
      case DVDNAV_WAIT:
        return Must(dvdnav_wait_skip(m_nav));
      case DVDNAV_STOP:
        std::printf("stop\n");
        m_state = State::kStopped;
        break;
    }
  }

  void OnVobu() {
    ++m_vobus;
    m_inTitle = dvdnav_is_domain_vts(m_nav);
    const int vob = dvdnav_get_current_nav_dsi(m_nav)->dsi_gi.vobu_vob_idn;
    if (m_moved || vob != m_vob) {
      m_cells += m_moved ? 1 : 0;
      m_moved = false;
      m_vob = vob;
      m_buttons = 0;
      PrintPlace();
    }
    const hl_gi_t& highlight = Pci()->hli.hl_gi;
    const int buttons = highlight.hli_ss ? highlight.btn_ns : 0;
    if (buttons > 0 && buttons != m_buttons) {
      std::printf("buttons %d, selected %d\n", buttons, SelectedButton());
    }
    m_buttons = buttons;
  }

  void OnStill(int seconds) {
    if (seconds == kEndlessStill) {
      std::printf("still forever\n");
      m_state = State::kStill;
    } else {
      std::printf("still %d\n", seconds);
      Must(dvdnav_still_skip(m_nav));
    }
  }

  dvdnav_t* m_nav = nullptr;
  State m_state = State::kPlaying;
  bool m_moved = false;  // since the last VOBU
  bool m_inTitle = false;
  int m_vts = 0;
  int m_cell = 0;
  int m_vob = 0;
  int m_buttons = 0;
  int m_vobus = 0;  // both played so far
  int m_cells = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: dvd-play (FOLDER | IMAGE) ACTION...\n", stderr);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  alarm(kMaxSeconds);
  Player player(argv[1]);
  for (int i = 2; i < argc; ++i) player.Do(argv[i]);
  return 0;
}
