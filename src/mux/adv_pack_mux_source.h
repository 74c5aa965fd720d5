#pragma once

#include <array>
#include <vector>

#include "engine/io/byte_stream.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

inline constexpr size_t kAdvFileNameBytes = 255;

/// A file to be carried in the advanced stream of an EVOB.
struct AdvStreamFile {
  ComPtr<IByteStream> stream;
  const char* path = nullptr;  // read when there is no stream
  uint32_t startFrame = 0;     // the file is spread evenly from here to `endFrame`
  uint32_t endFrame = 0;
  std::array<uint8_t, kAdvFileNameBytes> name = {};
  uint8_t type = 0;
  uint8_t flags = 0;  // four bits
};

/// Turns the files of an advanced stream, one after the other, into private-stream-2 packs that
/// fall due at the pace of each file's data rate.
class CAdvPackMuxSource {
 public:
  /// Frame 0 lies at `startPts`. E_INVALIDARG without files.
  [[nodiscard]] HRESULT Load(std::span<const AdvStreamFile> files, uint32_t startPts,
                             uint32_t ticksPerFrame);

  bool IsExhausted() const { return m_current >= m_entries.size(); }
  bool IsPackDue(double time) const { return !IsExhausted() && NextPackTime() <= time; }
  uint32_t NextPackTime() const { return WholeTicks(m_clock); }
  /// The ticks that a pack lasts at the current file's rate.
  uint32_t PackDuration() const;

  /// S_FALSE, and no pack, when the current file has no bytes left. The SCR is left to the caller.
  [[nodiscard]] HRESULT BuildPack(PackSpan pack);
  /// Moves on when the current file is finished.
  [[nodiscard]] HRESULT NextFile();
  /// Logs each file, or the rest of one, that no pack has carried: once the main video has ended,
  /// nothing more is sent.
  void LogUnsent() const;

 private:
  struct AdvPackFileEntry {
    AdvStreamFile file;
    uint32_t startTime = 0;
    uint32_t bitRate = 0;  // bit/s; with 0 all packs are due at once
    uint64_t bytes = 0;
  };

  [[nodiscard]] HRESULT BeginFile(size_t index);

  std::vector<AdvPackFileEntry> m_entries;
  size_t m_current = 0;
  uint64_t m_fileBytes = 0;
  uint64_t m_sentBytes = 0;
  double m_clock = 0;
};

}  // namespace orvalt
