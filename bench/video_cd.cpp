// Ten minutes of elementary streams to the image of a Video CD and of a Super Video CD.
#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

// Both jobs use this one file. Its 44.1 kHz is the rate of Video CD sound, where the DVD jobs use
// 48 kHz.
std::string CdAudio() { return Media("cd.mp2", "-f lavfi -i sine=r=44100:d=600 -ac 2 -b:a 224k"); }

// The class ID alone chooses between Video CD and Super Video CD, since both classes give
// IZvcdAuthor. `entry` and `title` are locals that point to each other and to `inputs`, and they
// outlive the BuildImage call.
void BuildImage(REFCLSID clsid, const Inputs& inputs, const std::string& output) {
  const auto author = Create<IZvcdAuthor>(clsid);
  const ZVCD_ENTRY entry = {0, ZVCD_NO_TARGET, ZVCD_NO_TARGET, ZVCD_NO_TARGET};
  const ZVCD_TITLE title = {.pszVideoFiles = inputs[0].c_str(),
                            .nNumEntries = 1,
                            .pEntries = &entry,
                            .pszAudioFile = inputs[1].c_str()};
  Must(author->NewProject());
  Must(author->AddTitle(&title));
  Must(author->BuildImage(0, (output + "cd.img").c_str(), "BENCH", nullptr));
}

// bind_front fixes the class ID, which leaves the inputs and the output that Job::run passes.
const Registration kVcd({
    .name = "vcd",
    .title = "Video CD image from elementary streams",
    .maxRatio = 1.8,
    .maxMebibytes = 16,
    .prepare =
        [] {
          // Equal minimum, target and maximum rates make the stream constant at 1150 kbit/s; the
          // buffer of 327,680 bits is 40 KiB.
          return Inputs{TenMinuteVideo("vcd.m1v", "s=352x240:r=30000/1001",
                                       "-c:v mpeg1video -g 15 -bf 2 -b:v 1150k -minrate 1150k "
                                       "-maxrate 1150k -bufsize 327680"),
                        CdAudio()};
        },
    .run = std::bind_front(BuildImage, CLSID_ZvcdVideo),
});

const Registration kSvcd({
    .name = "svcd",
    .title = "Super Video CD image from elementary streams",
    .maxRatio = 1.8,
    .maxMebibytes = 16,
    .prepare =
        [] {
          // The rate may vary here, up to 2400 kbit/s. The 480 x 480 samples are not square on
          // screen, hence the explicit 4:3.
          return Inputs{TenMinuteVideo("svcd.m2v", "s=480x480:r=30000/1001",
                                       "-c:v mpeg2video -g 15 -bf 2 -aspect 4:3 -b:v 2200k "
                                       "-maxrate 2400k -bufsize 1835008 -rc_init_occupancy 500000"),
                        CdAudio()};
        },
    .run = std::bind_front(BuildImage, CLSID_ZsvdVideo),
});

}  // namespace
}  // namespace orvalt::bench
