// The program-specific information of a transport stream (ISO/IEC 13818-1, 2.4.4). Damaged sections
// are logged, with the number and PID of the packet, and used as far as they go.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvalt {

struct TsPacket {
  uint32_t number = 0;  // counted from the start of the stream
  uint32_t pid = 0;
  bool unitStart = false;
  int counter = 0;  // continuity_counter
  std::span<const uint8_t> payload;
  uint64_t payloadPosition = 0;  // in the stream

  int NextCounter() const { return (counter + 1) % 16; }
};

/// Assembles the sections of one PID.
class CPsiSectionBase {
 public:
  virtual ~CPsiSectionBase() = default;

  void OnPacket(const TsPacket& packet);
  void Reset() { m_expectedCounter.reset(); }

 protected:
  /// The bytes up to and including last_section_number.
  static constexpr size_t kLongHeaderBytes = 8;
  static constexpr size_t kCrcBytes = 4;

  virtual void ParseSection(std::span<const uint8_t> section, const TsPacket& packet) = 0;

 private:
  void Append(std::span<const uint8_t> bytes, const TsPacket& packet);
  void Finish(const TsPacket& packet);

  std::vector<uint8_t> m_section;
  size_t m_length = 0;                   // of the whole section, once its first three bytes are in
  std::optional<int> m_expectedCounter;  // set while a section is open
};

enum class TsElementKind : uint8_t { kOther, kVideo, kMpegAudio, kAc3 };

/// Hears of everything that the tables list, again with each repetition of a table.
class TsTableListener {
 public:
  virtual void AddProgram(uint32_t mapPid) = 0;
  virtual void AddStream(TsElementKind kind, uint32_t pid) = 0;

 protected:
  ~TsTableListener() = default;
};

class CProgramAssociationTable final : public CPsiSectionBase {
 public:
  explicit CProgramAssociationTable(TsTableListener& listener) : m_listener(listener) {}

 private:
  void ParseSection(std::span<const uint8_t> section, const TsPacket& packet) override;

  TsTableListener& m_listener;
};

class CProgramMapTable final : public CPsiSectionBase {
 public:
  explicit CProgramMapTable(TsTableListener& listener) : m_listener(listener) {}

 private:
  void ParseSection(std::span<const uint8_t> section, const TsPacket& packet) override;

  TsTableListener& m_listener;
};

}  // namespace orvalt
