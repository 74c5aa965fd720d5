// Usage: dvd-read FOLDER | IMAGE | FILE.vob
// Has libdvdread parse every IFO file and navigation pack, and compares the two. Prints a summary:
//   vmg: 1 title sets
//   vts 1 titles: mpeg2 ntsc 720x480 4:3, audio ac3 2ch en, subpicture en, 8 vobus
//   title 1: vts 1, 1 angles, 2 chapters, 0:00:04.00/30, chapters at 0 60
//   parental US: 0 0 0 0 0 0 0 0, 1 1 1 1 1 3 3 3    (VMG, then each VTS; levels 1 to 8)
// A time ends in frames and their rate; chapters are given by their first frame. Each complaint is
// a line that begins with "complaint: ", and makes the exit status 1.
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

// ReadPack passes the library the PCI data from this offset on; for the DSI data the library has
// its own constant, DSI_START_BYTE.
constexpr int kPciStart = 45;
constexpr int kSystemHeaderStart = 14;

/// By sector.
using NavigationPacks = std::map<uint32_t, dsi_gi_t>;

/// The library prints some complaints itself, so all of them go to the standard error stream.
void Log(void*, dvd_logger_level_t level, const char* format, va_list arguments) {
  // Whatever reaches the error stream is later printed as a complaint and fails the run, so
  // informational and debug messages must stop here.
  if (level != DVD_LOGGER_LEVEL_ERROR && level != DVD_LOGGER_LEVEL_WARN) return;
  // These two are about this machine, not about the disc.
  if (std::strstr(format, "Encrypted DVD") || std::strstr(format, "find device name")) return;
  // The messages come without a dependable line end, so one is added. Where that leaves an empty
  // line, main does not print it.
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
}

// A failed check is only noted and never stops the run, so callers must still guard whatever they
// use next.
void Expect(bool holds, const std::string& where, const char* complaint) {
  if (!holds) std::fprintf(stderr, "%s: %s\n", where.c_str(), complaint);
}

// Ignores any pack without a system header at its fixed place, which is what marks a navigation
// pack. The others are stored under the sector where they were found, even if the address they
// carry is a different one, so that later checks compare against real positions.
void ReadPack(unsigned char* pack, uint32_t sector, NavigationPacks& packs) {
  if (std::memcmp(pack + kSystemHeaderStart, "\0\0\1\xBB", 4) != 0) return;
  pci_t pci;
  dsi_t dsi;
  navRead_PCI(&pci, pack + kPciStart);
  navRead_DSI(&dsi, pack + DSI_START_BYTE);
  Expect(pci.pci_gi.nv_pck_lbn == sector && dsi.dsi_gi.nv_pck_lbn == sector,
         "sector " + std::to_string(sector), "the navigation pack has another address");
  packs[sector] = dsi.dsi_gi;
}

// Sectors count from the start of this one file. A file that cannot be opened gives the same
// complaint as one without navigation packs, and an incomplete pack at the end is ignored.
void ReadVobFile(const char* path) {
  NavigationPacks packs;
  unsigned char pack[DVD_VIDEO_LB_LEN];
  if (FILE* file = std::fopen(path, "rb")) {
    for (uint32_t i = 0; std::fread(pack, sizeof pack, 1, file) == 1; ++i) ReadPack(pack, i, packs);
    std::fclose(file);
  }
  Expect(!packs.empty(), path, "no navigation pack");
  std::printf("%zu vobus\n", packs.size());
}

// Each half of the byte is a decimal digit: 0x59 gives 5 * 10 + 9 = 59.
int FromBcd(int bcd) { return (bcd >> 4) * 10 + (bcd & 15); }
// The top two bits of the frame byte hold the rate and the lower six the frames in BCD. 0x55 is
// thus frame 15 at 25 per second, and 0xD5 frame 15 at 30.
int FrameRate(const dvd_time_t& time) { return time.frame_u >> 6 == 1 ? 25 : 30; }

// Counts at the nominal rate: 0:00:04.15 at 30 is 4 * 30 + 15 = 135 frames.
int Frames(const dvd_time_t& time) {
  const int seconds = (FromBcd(time.hour) * 60 + FromBcd(time.minute)) * 60 + FromBcd(time.second);
  return seconds * FrameRate(time) + FromBcd(time.frame_u & 0x3F);
}

// The fields are BCD, so printing them as hexadecimal shows the right decimal digits without a
// conversion.
void PrintTime(const dvd_time_t& time) {
  std::printf("%x:%02x:%02x.%02x/%d", time.hour, time.minute, time.second, time.frame_u & 0x3F,
              FrameRate(time));
}

// The first letter is in the high byte: 0x656E prints " en". A code of zero, or another whose high
// byte is outside the range of letters, prints nothing.
void PrintLanguage(int code) {
  if (code >> 8 >= 'A' && code >> 8 <= 'z') std::printf(" %c%c", code >> 8, code & 0xFF);
}

// Leaves the line open, since the callers add the number of VOBUs. The tables need no range check:
// the picture size is a field of two bits and the audio format one of three, so they cannot exceed
// 3 and 7.
void PrintStreams(const video_attr_t& video, std::span<const audio_attr_t> audio,
                  std::span<const subp_attr_t> subpictures) {
  constexpr int kWidths[] = {720, 704, 352, 352};
  constexpr const char* kCodings[] = {"ac3", "?", "mpeg1", "mpeg2", "lpcm", "?", "dts", "sdds"};
  std::printf("mpeg%d %s %dx%d %s", video.mpeg_version + 1, video.video_format ? "pal" : "ntsc",
              kWidths[video.picture_size],
              (video.video_format ? 576 : 480) / (video.picture_size == 3 ? 2 : 1),
              video.display_aspect_ratio ? "16:9" : "4:3");
  for (const audio_attr_t& stream : audio) {
    // The channel count is stored less one: 1 means stereo.
    std::printf(", audio %s %dch", kCodings[stream.audio_format], stream.channels + 1);
    PrintLanguage(stream.lang_code);
  }
  for (const subp_attr_t& stream : subpictures) {
    std::printf(", subpicture");
    PrintLanguage(stream.lang_code);
  }
}

void PrintParentalLevels(const ptl_mait_t& table) {
  for (const ptl_mait_country_t& country : std::span(table.countries, table.nr_of_countries)) {
    std::printf("parental");
    PrintLanguage(country.country_code);
    // The bound is inclusive because entry 0 belongs to the VMG, so a table for two title sets has
    // three groups.
    for (int vts = 0; vts <= table.nr_of_vtss; ++vts) {
      std::printf(vts == 0 ? ":" : ",");
      for (const uint16_t mask : country.pf_ptl_mai[vts]) std::printf(" %x", mask);
    }
    std::printf("\n");
  }
}

// Checks that the first and the last VOBU of each cell exist and carry the cell's VOB and cell
// ids, and that the last one ends where the cell does. For example, a last VOBU at sector 300
// whose end address is 49 needs a cell that ends at sector 349. Chains may be null, and so may the
// chain of an entry; both are passed over.
void CheckCells(const std::string& name, const pgcit_t* chains, const NavigationPacks& packs) {
  if (!chains) return;
  for (const pgci_srp_t& entry : std::span(chains->pgci_srp, chains->nr_of_pgci_srp)) {
    for (int i = 0; entry.pgc && i < entry.pgc->nr_of_cells; ++i) {
      const cell_playback_t& cell = entry.pgc->cell_playback[i];
      const cell_position_t& position = entry.pgc->cell_position[i];
      const auto isOfCell = [&](uint32_t sector) {
        const auto pack = packs.find(sector);
        return pack != packs.end() && pack->second.vobu_vob_idn == position.vob_id_nr &&
               pack->second.vobu_c_idn == position.cell_nr;
      };
      // The order of the conditions below matters: packs.at() would throw for a sector that is not
      // in the map, and isOfCell(last) has ruled that out by then.
      const uint32_t last = cell.last_vobu_start_sector;
      Expect(isOfCell(cell.first_sector) && isOfCell(last) &&
                 last + packs.at(last).vobu_ea == cell.last_sector,
             name, "a cell's addresses or ids are not those of its VOBUs");
    }
  }
}

// Owns the reader and the IFO handles. A handle's index in m_ifos is its title set number, with
// the video manager at 0, so the files must be opened in order and without gaps.
class Disc {
 public:
  explicit Disc(dvd_reader_t* reader) : m_reader(reader) {}
  Disc(const Disc&) = delete;
  ~Disc() {
    // The handles were opened through the reader, so they are closed before it.
    for (ifo_handle_t* ifo : m_ifos) ifoClose(ifo);
    DVDClose(m_reader);
  }

  // Gives up at the first IFO file that does not open, since going on would shift the indices of
  // all later title sets. Titles come last because PrintTitle looks into the title sets' handles.
  void Read() {
    if (!OpenIfo(0, "vmg")) return;
    const vmgi_mat_t& vmg = *m_ifos[0]->vmgi_mat;
    std::printf("vmg: %d title sets\n", vmg.vmg_nr_of_title_sets);
    // The menus have one attribute record per kind of stream, not an array, so any count above
    // zero becomes a span of one.
    ReadMenus(0, "vmg menus", vmg.vmgm_video_attr,
              {&vmg.vmgm_audio_attr, vmg.nr_of_vmgm_audio_streams ? 1U : 0U},
              {&vmg.vmgm_subp_attr, vmg.nr_of_vmgm_subp_streams ? 1U : 0U});
    for (int vts = 1; vts <= vmg.vmg_nr_of_title_sets; ++vts) {
      if (!OpenIfo(vts, "vts " + std::to_string(vts))) return;
      ReadTitleSet(vts, "vts " + std::to_string(vts));
    }
    const tt_srpt_t& titles = *m_ifos[0]->tt_srpt;
    for (int i = 0; i < titles.nr_of_srpts; ++i) PrintTitle(i + 1, titles.title[i]);
    if (m_ifos[0]->ptl_mait) PrintParentalLevels(*m_ifos[0]->ptl_mait);
  }

 private:
  // Returns the whole file, or nothing if it is missing or unreadable. A missing backup therefore
  // shows up in OpenIfo as a difference from the IFO file.
  std::vector<char> InfoBytes(int vts, dvd_read_domain_t domain) {
    dvd_file_t* file = DVDOpenFile(m_reader, vts, domain);
    if (!file) return {};
    std::vector<char> bytes(DVDFileSize(file) * DVD_VIDEO_LB_LEN);
    bytes.resize(std::max<ssize_t>(DVDReadBytes(file, bytes.data(), bytes.size()), 0));
    DVDCloseFile(file);
    return bytes;
  }

  bool OpenIfo(int vts, const std::string& name) {
    Expect(InfoBytes(vts, DVD_READ_INFO_FILE) == InfoBytes(vts, DVD_READ_INFO_BACKUP_FILE), name,
           "the BUP file differs from the IFO file");
    ifo_handle_t* ifo = ifoOpen(m_reader, vts);
    Expect(ifo, name, "the IFO file cannot be opened");
    if (ifo) m_ifos.push_back(ifo);
    return ifo;
  }

  // Without an address map no VOBs are looked for, and two empty lists agree. A map whose VOBs are
  // missing or cannot be read to the end does cause a complaint.
  NavigationPacks ReadVobs(int vts, dvd_read_domain_t domain, const std::string& name,
                           const vobu_admap_t* map) {
    NavigationPacks packs;
    if (dvd_file_t* file = map ? DVDOpenFile(m_reader, vts, domain) : nullptr) {
      unsigned char pack[DVD_VIDEO_LB_LEN];
      for (int i = 0; i < DVDFileSize(file) && DVDReadBlocks(file, i, 1, pack) == 1; ++i) {
        ReadPack(pack, i, packs);
      }
      DVDCloseFile(file);
    }
    std::span<const uint32_t> listed;
    // The table gives the offset of its last byte, not a count. With a header of 4 bytes, a last
    // byte of 35 means (35 + 1 - 4) / 4 = 8 entries.
    if (map) listed = {map->vobu_start_sectors, (map->last_byte + 1 - VOBU_ADMAP_SIZE) / 4};
    // The packs are iterated by ascending sector, so the map must have the same order as well as
    // the same sectors.
    Expect(std::ranges::equal(listed, packs, {}, {}, &NavigationPacks::value_type::first), name,
           "the VOBU address map does not list the navigation packs");
    return packs;
  }

  void ReadMenus(int vts, const std::string& name, const video_attr_t& video,
                 std::span<const audio_attr_t> audio, std::span<const subp_attr_t> subpictures) {
    const ifo_handle_t& ifo = *m_ifos[vts];
    const NavigationPacks packs = ReadVobs(vts, DVD_READ_MENU_VOBS, name, ifo.menu_vobu_admap);
    // The cells are checked before the return for empty menus, so that chains which refer to
    // absent VOBs are still noticed.
    for (int i = 0; ifo.pgci_ut && i < ifo.pgci_ut->nr_of_lus; ++i) {
      CheckCells(name, ifo.pgci_ut->lu[i].pgcit, packs);
    }
    if (packs.empty()) return;
    std::printf("%s: ", name.c_str());
    PrintStreams(video, audio, subpictures);
    std::printf(", %zu vobus", packs.size());
    // Only the chains of the first language unit are printed, though those of every unit were
    // checked above.
    const pgcit_t* chains = ifo.pgci_ut ? ifo.pgci_ut->lu[0].pgcit : nullptr;
    for (int i = 0; chains && i < chains->nr_of_pgci_srp; ++i) {
      const pgc_t* chain = chains->pgci_srp[i].pgc;
      // Chains without cells have no playing time to show. The number printed is still the
      // position in the table, so the list may go from pgc 1 to pgc 3.
      if (!chain || chain->nr_of_cells == 0) continue;
      std::printf(", pgc %d ", i + 1);
      PrintTime(chain->playback_time);
    }
    std::printf("\n");
  }

  void ReadTitleSet(int vts, const std::string& name) {
    const ifo_handle_t& ifo = *m_ifos[vts];
    const vtsi_mat_t& set = *ifo.vtsi_mat;
    ReadMenus(vts, name + " menus", set.vtsm_video_attr,
              {&set.vtsm_audio_attr, set.nr_of_vtsm_audio_streams ? 1U : 0U},
              {&set.vtsm_subp_attr, set.nr_of_vtsm_subp_streams ? 1U : 0U});

    const NavigationPacks packs = ReadVobs(vts, DVD_READ_TITLE_VOBS, name, ifo.vts_vobu_admap);
    CheckCells(name, ifo.vts_pgcit, packs);
    for (int i = 0; ifo.vts_tmapt && i < ifo.vts_tmapt->nr_of_tmaps; ++i) {
      const vts_tmap_t& map = ifo.vts_tmapt->tmap[i];
      for (const map_ent_t entry : std::span(map.map_ent, map.nr_of_entries)) {
        // The top bit of an entry is not part of the address: 0x80000120 is looked up as sector
        // 0x120.
        Expect(packs.contains(entry & 0x7FFFFFFF), name, "a time map entry is not a VOBU");
      }
    }
    std::printf("%s titles: ", name.c_str());
    // The counts are capped at the sizes of the library's arrays, so a wrong count on the disc
    // cannot lead past their ends.
    PrintStreams(set.vts_video_attr,
                 {set.vts_audio_attr, std::min<size_t>(set.nr_of_vts_audio_streams, 8)},
                 {set.vts_subp_attr, std::min<size_t>(set.nr_of_vts_subp_streams, 32)});
    std::printf(", %zu vobus\n", packs.size());
  }

  /// The time is that of the first chapter's program chain; each chapter counts within its own.
  void PrintTitle(int number, const title_info_t& title) {
    const std::string name = "title " + std::to_string(number);
    const ifo_handle_t* ifo =
        title.title_set_nr < m_ifos.size() ? m_ifos[title.title_set_nr] : nullptr;
    // Numbers on the disc start at 1. Subtracting 1U turns a 0 into a huge unsigned value, so this
    // one comparison rejects both 0 and numbers that are too high. The chapter and program numbers
    // below are tested the same way.
    if (!ifo || !ifo->vts_ptt_srpt || title.vts_ttn - 1U >= ifo->vts_ptt_srpt->nr_of_srpts) {
      return Expect(false, name, "it is not in its title set");
    }
    const ttu_t& chapters = ifo->vts_ptt_srpt->title[title.vts_ttn - 1];
    Expect(chapters.nr_of_ptts == title.nr_of_ptts, name, "the two counts of chapters differ");
    std::printf("%s: vts %d, %d angles, %d chapters, ", name.c_str(), title.title_set_nr,
                title.nr_of_angles, title.nr_of_ptts);
    for (int i = 0; i < chapters.nr_of_ptts; ++i) {
      const ptt_info_t& chapter = chapters.ptt[i];
      const bool listed = chapter.pgcn - 1U < ifo->vts_pgcit->nr_of_pgci_srp;
      const pgc_t* chain = listed ? ifo->vts_pgcit->pgci_srp[chapter.pgcn - 1].pgc : nullptr;
      if (!chain || chapter.pgn - 1U >= chain->nr_of_programs) {
        Expect(false, name, "a chapter names no program");
        break;
      }
      if (i == 0) {
        PrintTime(chain->playback_time);
        std::printf(", chapters at");
      }
      // Starts from zero for each chapter and adds up the cells before its program. The program
      // map holds cell numbers from 1: if program 2 starts at cell 3, the first two cells count,
      // and at 60 frames each the chapter is at 120.
      int frames = 0;
      for (const auto& cell :
           std::span(chain->cell_playback, chain->program_map[chapter.pgn - 1] - 1)) {
        // The angles of a block are alternatives that play in place of each other, so only its
        // first cell counts. Three angles of 300 frames add 300, not 900.
        if (cell.block_mode <= BLOCK_MODE_FIRST_CELL) frames += Frames(cell.playback_time);
      }
      std::printf(" %d", frames);
    }
    std::printf("\n");
  }

  dvd_reader_t* m_reader;
  std::vector<ifo_handle_t*> m_ifos;  // the video manager's, then those of the title sets
};

}  // namespace

int main(int argc, char** argv) {
  FILE* complaints = std::tmpfile();
  if (argc != 2 || !complaints) {
    std::fputs("usage: dvd-read FOLDER | IMAGE | FILE.vob\n", stderr);
    return 2;
  }
  // From here on the error stream is the temporary file, which also catches what the library
  // prints by itself. The complaints can then follow the summary on standard output.
  dup2(fileno(complaints), STDERR_FILENO);

  const char* extension = std::strrchr(argv[1], '.');
  const dvd_logger_cb logger = {Log};
  if (extension && strcasecmp(extension, ".vob") == 0) {
    ReadVobFile(argv[1]);
  } else if (dvd_reader_t* reader = DVDOpen2(nullptr, &logger, argv[1])) {
    // The temporary is destroyed at the end of this statement, so anything printed while closing
    // the disc is still among the complaints read below.
    Disc(reader).Read();
  } else {
    Expect(false, argv[1], "the disc cannot be opened");
  }

  // The error stream shares its file position with this handle, so nothing may write to it once
  // reading has begun.
  std::rewind(complaints);
  int status = 0;
  // The status is set after each line read, so even an empty line makes it 1.
  for (char line[512]; std::fgets(line, sizeof line, complaints); status = 1) {
    if (line[0] != '\n') std::printf("complaint: %s", line);
  }
  return status;
}
