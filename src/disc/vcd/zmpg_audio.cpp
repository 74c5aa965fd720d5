/*
 * Cuts a menu's audio file into chunks and tells from the clock when the next is due, with a time
 * that Rewind leaves alone so that repeated audio keeps rising stamps.
 */
#include "disc/vcd/zmpg_audio.h"

#include <cmath>

#include "engine/io/file_system.h"

namespace orvalt {
namespace {

/// How far ahead of its time a chunk may be sent.
constexpr int64_t kLeadTicks = 5840;

}  // namespace

HRESULT CZmpgAudio::Open(const char* path, size_t chunkBytes, uint32_t startPts) {
  FileInfo info;
  RETURN_IF_FAILED(GetFileInfo(path, &info));
  if (info.size == 0) return ORV_E_OPEN;
  m_chunkSize = chunkBytes;
  m_chunkCount = DivideRoundingUp(info.size, chunkBytes);
  m_exactPts = startPts;
  RETURN_IF_FAILED(m_file.Open(path));
  return Start(chunkBytes);
}

HRESULT CZmpgAudio::Rewind() {
  RETURN_IF_FAILED(m_file.Seek(0));
  return Start(m_chunkSize);
}

int64_t CZmpgAudio::Pts() const { return std::llround(m_exactPts); }

bool CZmpgAudio::IsDue(int64_t scr) {
  // At an scr of 10000 a chunk stamped 15840 may go, but not one stamped 15841.
  return HasData() && Pts() <= scr + kLeadTicks &&
         FitsBuffer(static_cast<double>(scr), kCdAudioBuffer);
}

}  // namespace orvalt
