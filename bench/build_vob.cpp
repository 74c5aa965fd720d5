/*
 * Times the multiplexing of the ten-minute video and its AC-3 sound into one VOB through
 * IZdvdVobMux, with a plain copy of both inputs as the yardstick.
 */
#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

const Registration kBuildVob({
    .name = "vob",
    .title = "BuildVob, ten minutes with AC-3",
    .maxRatio = 1.3,
    .maxMebibytes = 16,
    .prepare =
        [] {
          return Inputs{DvdVideo(), Ac3Audio()};
        },
    .run =
        [](const Inputs& inputs, const std::string& output) {
          const auto mux = Create<IZdvdVobMux>(CLSID_ZdvdVideo);
          Must(mux->SetVideoFile(inputs[0].c_str()));
          Must(mux->SetAudioFile(inputs[1].c_str()));
          Must(mux->BuildVob((output + "out.vob").c_str(), nullptr));
        },
});

}  // namespace
}  // namespace orvalt::bench
