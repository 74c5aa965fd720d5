/*
 * Makes media by running ffmpeg and mpeg2enc, and keeps the files under names that hold a hash of
 * the command's text. The makers put arguments together and go through MakeFile, which returns a
 * file that is already there; new arguments thus give a new file, and the old one stays.
 * DecodeErrors and Extract read media instead and run ffmpeg afresh on each call.
 */
#include "support/media.h"

#include <functional>

#include "support/build_folder.h"
#include "support/command.h"

namespace orvalt::test {
namespace {

const std::string kFfmpeg = "ffmpeg -nostdin -v error ";

/// FNV-1a, which unlike std::hash gives the same number on both systems.
uint64_t Fingerprint(const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325;
  // The cast matters where char is signed: a byte from 0x80 up would otherwise change the upper
  // bits of the hash as well.
  for (const char byte : text) hash = (hash ^ static_cast<uint8_t>(byte)) * 0x100000001B3;
  return hash;
}

std::string TestPicture(const std::string& sizeAndRate, int seconds) {
  return "-f lavfi -i testsrc2=" + sizeAndRate + ":d=" + std::to_string(seconds) + " ";
}

/// The file that `write` makes, given the quoted name of a draft in the media folder; `key` tells
/// it from the others of its `name`.
std::string MakeFile(const std::string& name, const std::string& key,
                     const std::function<std::string(const std::string&)>& write) {
  const std::string folder = BuildFolder() + "../test-media/";
  const std::string fileName = std::to_string(Fingerprint(key)) + "-" + name;
  std::string path = folder + fileName;
  if (Exists(path)) return path;
  // Tests run side by side: the first to finish the file gives it its name, and it never changes.
  const std::string draft = "draft-$$-" + Quote(fileName);
  // A command that fails stops before `ln`, so half a file does not get the name. If another
  // process was first, `ln` fails and leaves its file alone, and the status is that of `rm`. The
  // `$$` stands outside the quotes for the shell to put in its process number.
  MustRun("mkdir -p " + Quote(folder) + " && cd " + Quote(folder) + " && " + write(draft) +
          " && { ln " + draft + " " + Quote(fileName) + "; rm " + draft + "; }");
  return path;
}

}  // namespace

std::string MakeMedia(const std::string& name, const std::string& arguments) {
  return MakeFile(name, arguments,
                  [&](const std::string& draft) { return kFfmpeg + arguments + " -y " + draft; });
}

// Formats up to 2 are MPEG-1 and get the small frame, 8 gets the full one and the rest 480
// columns. Format 8 with NTSC and film gives 720x480 at 24000/1001, and `-a 2 -F 1 -p` for the
// encoder.
std::string Mpeg2encVideo(int format, Tv tv, bool film, int seconds, const std::string& options) {
  const bool pal = tv == Tv::kPal;
  const bool mpeg1 = format <= 2;
  const char* size = mpeg1         ? (pal ? "352x288" : "352x240")
                     : format == 8 ? (pal ? "720x576" : "720x480")
                                   : (pal ? "480x576" : "480x480");
  const char* rate = film ? "24000/1001" : pal ? "25" : "30000/1001";
  const std::string source = kFfmpeg +
                             TestPicture(std::string("s=") + size + ":r=" + rate, seconds) +
                             "-f yuv4mpegpipe -pix_fmt yuv420p - | ";
  const std::string encoder = "mpeg2enc -v 0 -f " + std::to_string(format) +
                              (mpeg1 ? "" : " -a 2") + (film ? " -F 1 -p" : "") + " " + options;
  return MakeFile(mpeg1 ? "mpeg2enc.m1v" : "mpeg2enc.m2v", source + encoder,
                  [&](const std::string& draft) { return source + encoder + " -o " + draft; });
}

// ffmpeg takes the last of a repeated option, so `options` stand at the end. A GOP lasts about
// half a second: 12 / 25 = 0.48 s, or 15 / 29.97 = 0.5 s.
std::string DvdVideo(Tv tv, int seconds, const std::string& options) {
  const bool pal = tv == Tv::kPal;
  return MakeMedia("dvd.m2v",
                   TestPicture(pal ? "s=720x576:r=25" : "s=720x480:r=30000/1001", seconds) +
                       "-c:v mpeg2video -threads 1 -bf 2 -aspect 4:3 -b:v 5M -maxrate 9M "
                       "-bufsize 1835008 -rc_init_occupancy 500000 -flags +ildct+ilme -top 1 " +
                       (pal ? "-g 12 " : "-g 15 ") + options);
}

std::string H264Video(int seconds) {
  return MakeMedia("hd.h264", TestPicture("s=1920x1080:r=30000/1001", seconds) +
                                  "-c:v libx264 -preset veryfast -pix_fmt yuv420p -level 4.1 "
                                  "-b:v 8M -maxrate 20M -bufsize 20M "
                                  "-x264-params nal-hrd=vbr:aud=1:pic-struct=1:tff=1:keyint=15");
}

// `-strict -2` lets in encoders that ffmpeg counts as experimental, such as its DTS one.
std::string Tone(const std::string& extension, int seconds, const std::string& options) {
  return MakeMedia("tone." + extension, "-f lavfi -i sine=r=48000:d=" + std::to_string(seconds) +
                                            " -ac 2 -strict -2 " + options);
}

std::string SmoothBmp(int width, int height) {
  return MakeMedia("smooth.bmp", "-f lavfi -i color=s=" + std::to_string(width) + "x" +
                                     std::to_string(height) +
                                     " -vf \"format=gbrp,geq=r='255*X/W':g='255*Y/H':"
                                     "b='128+100*sin((X+Y)/60)'\" -frames:v 1 -pix_fmt bgr24");
}

std::string DecodeErrors(const std::string& path, const std::string& inputOptions) {
  const auto [status, output] =
      RunCommand(kFfmpeg + "-xerror -err_detect crccheck+explode " + inputOptions + " -i " +
                 Quote(path) + " -map '0:v?' -map '0:a?' -f null -");
  // The status is needed for the case where ffmpeg fails without a word.
  return status != 0 && output.empty() ? "ffmpeg ended with " + std::to_string(status) : output;
}

// The output name has no extension to go by, so `options` must name the format with -f.
Bytes Extract(const std::string& path, const std::string& options,
              const std::string& inputOptions) {
  const TempFolder folder;
  MustRun(kFfmpeg + inputOptions + " -i " + Quote(path) + " " + options + " " + folder / "out");
  return LoadBytes(folder / "out");
}

}  // namespace orvalt::test
