/*
 * Makes the benchmark's inputs with shell commands and leaves them under build/bench-media for
 * later runs. Media and TenMinuteVideo go through Kept, which runs a command only when nothing has
 * the wanted name yet. The name alone decides, so changed options take effect only under a new
 * name or once the old file is deleted.
 */
#include "media.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "job.h"

namespace orvalt::bench {

namespace fs = std::filesystem;

std::string Kept(const std::string& name, const std::function<void(const std::string&)>& make) {
  const fs::path folder = fs::absolute("build/bench-media");
  const fs::path path = folder / name;
  if (!fs::exists(path)) {
    std::fprintf(stderr, "making %s\n", name.c_str());
    fs::create_directories(folder);
    // An interrupted run must not leave half a file under the final name.
    const fs::path draft = folder / ("draft-" + std::to_string(getpid()) + "-" + name);
    // The draft ends in the final name, as in draft-123-dvd.ac3, so ffmpeg can still tell the
    // format from the extension.
    make(draft);
    fs::rename(draft, path);
  }
  return path;
}

std::string Media(const std::string& name, const std::string& arguments) {
  return Kept(name, [&](const std::string& path) {
    Shell("ffmpeg -nostdin -v error " + arguments + " -y '" + path + "'");
  });
}

std::string TenMinuteVideo(const std::string& name, const std::string& picture,
                           const std::string& options) {
  return Kept(name, [&](const std::string& path) {
    // Raw video streams can be joined with cat; 20 pieces of 30 seconds give the 600 seconds.
    const std::string piece = Media("piece-" + name, "-f lavfi -i testsrc2=" + picture +
                                                         ":d=30,noise=alls=12:allf=t " + options);
    Shell("for i in $(seq 20); do cat '" + piece + "'; done >'" + path + "'");
    fs::remove(piece);
  });
}

std::string DvdVideo() {
  return TenMinuteVideo("dvd.m2v", "s=720x480:r=30000/1001",
                        "-c:v mpeg2video -bf 2 -g 15 -aspect 4:3 -b:v 7M -maxrate 9M "
                        "-bufsize 1835008 -rc_init_occupancy 500000 -flags +ildct+ilme -top 1");
}

std::string Ac3Audio() {
  return Media("dvd.ac3", "-f lavfi -i sine=r=48000:d=600 -ac 2 -b:a 192k");
}

}  // namespace orvalt::bench
