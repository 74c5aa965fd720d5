// Files for tests. Paths use '/' and are absolute, so that the same text serves the engine and the
// independent readers, also when the tests run under Wine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalt::test {

using Bytes = std::vector<uint8_t>;

/// A new empty folder, deleted with the object unless ORVALT_KEEP_TEMP is set. Every VOB and EVO
/// file in it is first played by the decoder's model (DecoderFaults), and what that finds wrong
/// fails the test.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  /// Ends with a separator.
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + name; }

  /// Both create the folders on the way and give the full path.
  std::string Write(const std::string& name, std::span<const uint8_t> content) const;
  std::string Write(const std::string& name, const std::string& text) const;
  std::string MakeFolder(const std::string& name) const;

  /// For files that are not meant to play: beyond the format's bit rate, or left by a failure.
  void LeaveOutOfDecoderModel() const { m_modelled = false; }

 private:
  std::string m_path;
  mutable bool m_modelled = true;
};

/// Fails the running test for what the decoder's model finds wrong in the VOBs below `folder`.
void ExpectDecoderModelHolds(const std::string& folder);

/// Both throw, and so fail the test, when the file cannot be read.
Bytes LoadBytes(const std::string& path);
std::string LoadText(const std::string& path);
bool Exists(const std::string& path);
/// The paths of all files below `folder`, relative to it and sorted.
std::vector<std::string> ListFiles(const std::string& folder);

/// The same noise for the same seed.
Bytes RandomBytes(size_t count, uint32_t seed = 1);
/// Paths in the form of the engine's file lists: each ended by its NUL.
std::string NameList(const std::vector<std::string>& paths);

}  // namespace orvalt::test
