/*
 * Rebuilds table sections from packet payloads and reads the program association and program map
 * tables out of them. OnPacket hands bytes to Append, which learns the length from the first three
 * bytes and calls Finish when the section is full. Finish passes it to the derived class's
 * ParseSection, which reports what it finds to the listener. An engaged m_expectedCounter is what
 * marks a section as open, so closing one leaves its bytes in place.
 */
#include "streams/container/ts_section.h"

#include <algorithm>

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// table_id, the flags and section_length.
constexpr size_t kShortHeaderBytes = 3;
constexpr size_t kMaxSectionBytes = 4096;
constexpr uint16_t kPidMask = 0x1FFF;
constexpr uint16_t kLengthMask = 0x0FFF;

TsElementKind KindOfStreamType(uint8_t streamType) {
  switch (streamType) {
    case 0x01:  // MPEG-1
    case 0x02:  // MPEG-2
    case 0x1B:  // H.264
      return TsElementKind::kVideo;
    case 0x03:  // MPEG-1
    case 0x04:  // MPEG-2
      return TsElementKind::kMpegAudio;
    case 0x81:
      return TsElementKind::kAc3;
    default:
      // Not final: ApplyDescriptors can still turn this into a known kind.
      return TsElementKind::kOther;
  }
}

/// The last descriptor that tells a kind overrides the stream type.
TsElementKind ApplyDescriptors(TsElementKind kind, std::span<const uint8_t> descriptors,
                               const TsPacket& packet) {
  constexpr uint8_t kVideoStreamTag = 2;
  constexpr uint8_t kAudioStreamTag = 3;
  constexpr uint8_t kRegistrationTag = 5;
  constexpr size_t kDescriptorHeaderBytes = 2;
  for (size_t at = 0; at < descriptors.size();) {
    FieldReader in(descriptors.subspan(at));
    const uint8_t tag = in.U8();
    const size_t length = in.U8();
    // Moving on before the tags are tested lets an overlong descriptor end the loop and show its
    // excess: a length of 7 in 6 bytes gives 9, an overflow of 3.
    at += kDescriptorHeaderBytes + length;
    if (tag == kVideoStreamTag) kind = TsElementKind::kVideo;
    if (tag == kAudioStreamTag) kind = TsElementKind::kMpegAudio;
    if (tag == kRegistrationTag && in.Text(length).starts_with("AC-3")) kind = TsElementKind::kAc3;
    if (at > descriptors.size()) {
      g_authLog.Printf("CProgramMapTable %u 0x%04X descriptor error: overflow %d bytes\n",
                       packet.number, packet.pid, static_cast<int>(at - descriptors.size()));
    }
  }
  return kind;
}

}  // namespace

void CPsiSectionBase::OnPacket(const TsPacket& packet) {
  FieldReader in(packet.payload);
  // In a packet that starts a unit, the first byte tells how many bytes precede the new section;
  // these still belong to the open one.
  const size_t pointer = packet.unitStart ? in.U8() : 0;
  const std::span<const uint8_t> bytes = in.Bytes(in.Remaining());

  if (m_expectedCounter && packet.counter != *m_expectedCounter) {
    // After counter 5 the expected value is 6; a second packet with 5 has 6 as its next counter
    // and so counts as a repeat. It is ignored and the section stays open.
    const bool repeated = packet.NextCounter() == *m_expectedCounter;
    g_authLog.Printf("CPsiSectionBase %u 0x%04X: %s\n", packet.number, packet.pid,
                     repeated ? "suspected duplicated packet" : "packet out of sequence");
    // After a loss the open section can never be completed, and must not block the next one.
    if (!repeated) Reset();
    return;
  }
  if (m_expectedCounter) {
    Append(packet.unitStart ? bytes.first(std::min(pointer, bytes.size())) : bytes, packet);
  }
  if (!packet.unitStart) return;

  // Append closes a section that it completes, so one still open here has had its last bytes and
  // is short. It is parsed as it is before its buffer is reused.
  if (m_expectedCounter) {
    g_authLog.Printf("CPsiSectionBase %u 0x%04X error: PSI data not sufficient, lack %d bytes\n",
                     packet.number, packet.pid, static_cast<int>(m_length - m_section.size()));
    Finish(packet);
  }
  if (pointer >= bytes.size()) {
    g_authLog.Printf("CPsiSectionBase %u 0x%04X error: incorrect pointer_field %d\n", packet.number,
                     packet.pid, static_cast<int>(pointer));
    return;
  }
  m_section.clear();
  // Only the short header can be asked for at first; Append raises this once it can read the real
  // length.
  m_length = kShortHeaderBytes;
  Append(bytes.subspan(pointer), packet);
}

void CPsiSectionBase::Append(std::span<const uint8_t> bytes, const TsPacket& packet) {
  // Takes no more than the section still lacks and moves `bytes` past it, so a second call goes on
  // where the first stopped.
  const auto take = [&] {
    const auto part = bytes.first(std::min(bytes.size(), m_length - m_section.size()));
    m_section.insert(m_section.end(), part.begin(), part.end());
    bytes = bytes.subspan(part.size());
  };
  const bool lengthKnown = m_section.size() >= kShortHeaderBytes;
  take();
  // True just once for a section, in the packet that completes the header, even if the header was
  // split between packets. A section_length of 13 makes m_length 16, and the second take fetches
  // the rest.
  if (!lengthKnown && m_section.size() == kShortHeaderBytes) {
    m_length += FieldReader(m_section).Skip(1).Be16() & kLengthMask;
    if (m_length > kMaxSectionBytes) {
      g_authLog.Printf("CPsiSectionBase %u 0x%04X error: PSI section overflow %d\n", packet.number,
                       packet.pid, static_cast<int>(m_length));
      // The 12-bit field can ask for up to 4095 + 3 = 4098 bytes.
      m_length = kMaxSectionBytes;
    }
    take();
  }
  // Must come before Finish, which clears the counter; the other way round, a completed section
  // would stay open.
  m_expectedCounter = packet.NextCounter();
  if (m_section.size() == m_length) Finish(packet);
}

void CPsiSectionBase::Finish(const TsPacket& packet) {
  Reset();
  const bool longForm = FieldReader(m_section).Skip(1).U8() & 0x80;  // section_syntax_indicator
  // Only logged here, because each ParseSection checks for the header that it needs.
  if (m_section.size() < (longForm ? kLongHeaderBytes : kShortHeaderBytes)) {
    g_authLog.Printf("CPsiSectionBase %u 0x%04X: PSI table error, section size is %d\n",
                     packet.number, packet.pid, static_cast<int>(m_section.size()));
  }
  ParseSection(m_section, packet);
}

void CProgramAssociationTable::ParseSection(std::span<const uint8_t> section,
                                            const TsPacket& packet) {
  constexpr size_t kEntryBytes = 4;
  FieldReader in(section);
  if (!in.Skip(kLongHeaderBytes).Ok()) {
    g_authLog.Printf("CProgramAssociationTable %u 0x%04X error, section size is %d\n",
                     packet.number, packet.pid, static_cast<int>(section.size()));
    return;
  }
  // Stops short of the CRC: a 16-byte section has 8 bytes left after its header, which is one
  // entry and the CRC.
  while (in.Remaining() >= kEntryBytes + kCrcBytes) {
    const uint16_t program = in.Be16();
    const uint32_t pid = in.Be16() & kPidMask;
    if (program != 0) m_listener.AddProgram(pid);  // 0 names the network information
  }
  if (in.Remaining() != kCrcBytes) {
    g_authLog.Printf("CProgramAssociationTable %u 0x%04X: data_length mismatch\n", packet.number,
                     packet.pid);
  }
}

void CProgramMapTable::ParseSection(std::span<const uint8_t> section, const TsPacket& packet) {
  FieldReader in(section);
  if (!in.Skip(kLongHeaderBytes).Ok()) {
    g_authLog.Printf(" CProgramMapTable %u 0x%04X error, section size is %d\n", packet.number,
                     packet.pid, static_cast<int>(section.size()));
    return;
  }
  in.Skip(2);                        // PCR_PID
  in.Skip(in.Be16() & kLengthMask);  // the program's descriptors
  // Entries vary in length with their descriptors, so there is no fixed size to test for as in the
  // association table.
  while (in.Remaining() > kCrcBytes) {
    const TsElementKind kind = KindOfStreamType(in.U8());
    const uint32_t pid = in.Be16() & kPidMask;
    const std::span<const uint8_t> descriptors = in.Bytes(in.Be16() & kLengthMask);
    m_listener.AddStream(ApplyDescriptors(kind, descriptors, packet), pid);
  }
  if (in.Remaining() != kCrcBytes) {
    g_authLog.Printf("CProgramMapTable %u 0x%04X: Data_length mismatch\n", packet.number,
                     packet.pid);
  }
}

}  // namespace orvalt
