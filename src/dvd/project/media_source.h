#pragma once

#include <string>
#include <vector>

#include "orvalt/byte_stream.h"
#include "orvalt/com_ptr.h"

namespace orvalt {

/// Where a project finds a video, a sound or a picture: a list of files read as one, a stream, or
/// nothing. It keeps its own copy of the names.
class MediaSource {
 public:
  MediaSource() = default;
  /// `count` names, at least one, each ended by its NUL. Both take null for no source.
  static MediaSource OfFiles(const char* names, int count = 1);
  static MediaSource OfStream(IByteStream* stream);
  /// From the two members of a host record's union, of which `isStream` tells the one that is set.
  static MediaSource OfUnion(bool isStream, const char* const& name, IByteStream* const& stream) {
    return isStream ? OfStream(stream) : OfFiles(name);
  }

  explicit operator bool() const { return m_fileCount > 0 || m_stream; }
  /// The list, and so also its first name; null unless the source is files.
  const char* Names() const { return m_fileCount > 0 ? m_names.c_str() : nullptr; }
  int FileCount() const { return m_fileCount; }
  IByteStream* Stream() const { return m_stream.Get(); }

  /// Makes the source a stream: `filter`, which reads what the source was.
  void ReadThrough(IByteStream* filter);
  /// The files behind the source, also where it is read through a filter.
  std::vector<const char*> Files() const;

  /// Whether both are one stream object or begin with a file of exactly the same name.
  bool BeginsLike(const MediaSource& other) const;

  [[nodiscard]] HRESULT GetSectorCount(uint32_t* sectors) const;
  /// The stream, or a new one over the files.
  [[nodiscard]] HRESULT Open(ComPtr<IByteStream>* stream) const;

 private:
  std::string m_names;
  int m_fileCount = 0;
  ComPtr<IByteStream> m_stream;
};

}  // namespace orvalt
