// Test media made by ffmpeg. Each file is made once and kept in the build folder.
#pragma once

#include <string>

#include "support/files.h"

namespace orvalt::test {

/// The path of the file that `ffmpeg <arguments> <name>` writes. It must not be changed.
std::string MakeMedia(const std::string& name, const std::string& arguments);

enum class Tv { kNtsc, kPal };

/// An MPEG-2 elementary stream fit for DVD-Video. `options` override the encoder's.
std::string DvdVideo(Tv tv, int seconds = 2, const std::string& options = "");
/// A stream as mpeg2enc writes it in `format` (its -f), of the frame size that the format wants;
/// `film` gives it 23.976 pictures a second pulled down to 29.97 by repeat_first_field.
std::string Mpeg2encVideo(int format, Tv tv, bool film = false, int seconds = 2,
                          const std::string& options = "");
/// A 1080-line H.264 elementary stream fit for HD DVD.
std::string H264Video(int seconds = 1);
/// A 48 kHz stereo tone in the coding of `extension`: "ac3", "mp2", "wav", "dts" and so on.
std::string Tone(const std::string& extension, int seconds = 2, const std::string& options = "");
/// A 24-bit BMP of a smooth picture.
std::string SmoothBmp(int width, int height);

/// What ffmpeg says when it decodes every stream of a file strictly; empty when all is well.
std::string DecodeErrors(const std::string& path, const std::string& inputOptions = "");
/// What ffmpeg writes for `-i <path> <options>`, as with "-map 0:v -c copy -f mpeg2video".
Bytes Extract(const std::string& path, const std::string& options,
              const std::string& inputOptions = "");

}  // namespace orvalt::test
