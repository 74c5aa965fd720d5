// The benchmark's media, made on first use and kept between runs.
#pragma once

#include <functional>
#include <string>

namespace orvalt::bench {

/// The path of the file or folder `name`, which `make` creates at the path that it is given.
std::string Kept(const std::string& name, const std::function<void(const std::string&)>& make);

/// The path of the file that `ffmpeg <arguments> <name>` writes.
std::string Media(const std::string& name, const std::string& arguments);

/// Ten minutes of a noisy picture, so that the bit rate is real: half a minute, coded once with
/// `options` and repeated. `picture` gives size and rate, as in "s=720x480:r=30000/1001".
std::string TenMinuteVideo(const std::string& name, const std::string& picture,
                           const std::string& options);

/// Ten minutes of NTSC DVD video at 7 Mbit/s, and of stereo AC-3.
std::string DvdVideo();
std::string Ac3Audio();

}  // namespace orvalt::bench
