#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/com/progress.h"
#include "engine/com/result.h"
#include "engine/io/buffers.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Delivers the payload of a container in order, whatever its outer form.
class CByteSource {
 public:
  CByteSource() = default;
  CByteSource(const CByteSource&) = delete;
  CByteSource& operator=(const CByteSource&) = delete;
  virtual ~CByteSource() = default;

  /// Reads less than `buffer` holds only at the end of the data or on failure.
  [[nodiscard]] virtual HRESULT Read(std::span<uint8_t> buffer, size_t* read) = 0;
  [[nodiscard]] virtual HRESULT Rewind() = 0;
  /// The percentage delivered, leaving out `unused` bytes that the caller has only read ahead.
  virtual uint32_t GetProgress(size_t unused) const = 0;
  virtual bool IsCdxa() const { return false; }
  /// Where each of several files after the first begins, in the bytes delivered before it: those
  /// that have been opened so far.
  virtual std::span<const uint64_t> PartStarts() const { return {}; }
};

/// The bytes of a stream as they are. It keeps its own position, so the stream may be shared. Small
/// reads are served from a block read ahead of them, so that reading a stream a packet at a time
/// costs one seek and read of the stream for each block, not for each packet.
class StreamSource : public CByteSource {
 public:
  [[nodiscard]] HRESULT Attach(IByteStream& stream);
  void Close();

  HRESULT Read(std::span<uint8_t> buffer, size_t* read) override;
  HRESULT Rewind() override;
  uint32_t GetProgress(size_t unused) const override;

  /// Of the next byte to read, in the stream.
  uint64_t Offset() const { return m_offset; }

 protected:
  ComPtr<IByteStream> m_stream;
  uint64_t m_offset = 0;
  uint64_t m_size = 0;

 private:
  /// Copies what the block read ahead holds at the offset; false when it holds nothing there.
  bool ReadAhead(std::span<uint8_t> buffer, size_t* read);

  IoBlock m_ahead;  // made on the first small read; without it, reads go straight to the stream
  uint64_t m_aheadStart = 0;  // the stream's position of its first byte
  size_t m_aheadBytes = 0;
};

class CCdxaSource;

/// Several files read as one. Each is read through a CCdxaSource, so that the tracks of a Video CD
/// join as their packs do.
class CFileListSource final : public CByteSource {
 public:
  CFileListSource();
  ~CFileListSource() override;

  /// `count` names, each ended by its NUL.
  [[nodiscard]] HRESULT Open(const char* names, int count);

  HRESULT Read(std::span<uint8_t> buffer, size_t* read) override;
  HRESULT Rewind() override;
  uint32_t GetProgress(size_t unused) const override;
  bool IsCdxa() const override;
  std::span<const uint64_t> PartStarts() const override { return m_partStarts; }

 private:
  struct File {
    std::string name;
    uint64_t bytes;
  };

  /// The first file from `index` on that is not empty; none after the last.
  [[nodiscard]] HRESULT OpenFrom(size_t index);

  std::vector<File> m_files;
  uint64_t m_totalBytes = 0;
  size_t m_index = 0;                   // of the open file
  uint64_t m_bytesBefore = 0;           // of the files before it
  std::unique_ptr<CCdxaSource> m_file;  // null after the last file
  uint64_t m_delivered = 0;             // since the first file was opened
  std::vector<uint64_t> m_partStarts;
};

}  // namespace orvalt
