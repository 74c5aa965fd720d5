/*
 * Takes over a host's commands as one array with four group counts, and tests whether a PGC's
 * tables stay within reach of 16-bit offsets.
 */
#include "dvd/project/pgc_commands.h"

#include <algorithm>

#include "dvd/project/host_records.h"
#include "engine/io/bytes.h"

namespace orvalt {
namespace {

// The HD DVD header is the larger, 10 bytes against 8, so this one limit holds for both modes.
constexpr int64_t kMaxCommands =
    (UINT16_MAX - PgcLayout::Of(true).commandHeaderBytes) / sizeof(ZDVD_COMMAND);

}  // namespace

HRESULT PgcCommands::Set(int64_t pre, int64_t post, int64_t cell, int64_t resume,
                         const ZDVD_COMMAND* source) {
  const int64_t total = pre + post + cell + resume;
  // The limit on the total also makes the casts to 16 bits below lossless.
  if (std::min({pre, post, cell, resume}) < 0 || total > kMaxCommands ||
      !IsReadableArray(source, total)) {
    return E_INVALIDARG;
  }
  all = CopyArray(source, static_cast<size_t>(total));
  preCount = static_cast<uint16_t>(pre);
  postCount = static_cast<uint16_t>(post);
  cellCount = static_cast<uint16_t>(cell);
  resumeCount = static_cast<uint16_t>(resume);
  return S_OK;
}

bool PgcOffsetsFit(DiscMode mode, size_t commands, size_t programs, size_t cells) {
  if (programs == 0 && cells == 0) return true;
  const PgcLayout layout = PgcLayout::Of(mode == DiscMode::kHdDvd);
  const size_t commandBytes =
      commands == 0 ? 0 : layout.commandHeaderBytes + commands * sizeof(ZDVD_COMMAND);
  // The last table only has to start in reach. DVD-Video with no commands, 99 programs and 200
  // cells gives 236 + 0 + 100 + 4800 = 5136.
  const size_t cellPositionsAt = layout.fixedBytes + commandBytes +
                                 RoundUp(programs * layout.programBytes, 2) +
                                 cells * layout.cellBytes;
  return cellPositionsAt <= UINT16_MAX;
}

}  // namespace orvalt
