#pragma once

#include "streams/container/byte_reader.h"
#include "streams/container/selector.h"
#include "streams/container/stream_summary.h"

namespace orvalt {

/// A byte source that takes one elementary stream out of another, a payload at a time, and reports
/// what it meets in a StreamSummary. The inner source and the summary must outlive it.
class Demuxer : public CByteSource {
 public:
  HRESULT Read(std::span<uint8_t> buffer, size_t* read) final;
  uint32_t GetProgress(size_t /*unused*/) const final { return m_reader.GetProgress(); }

  /// What is left of the current payload, else the next one; empty at the end of the data. It is
  /// not consumed, and stays valid until the next call.
  [[nodiscard]] HRESULT PeekPayload(std::span<const uint8_t>* payload);
  void SkipPayload() { m_payload = {}; }

 protected:
  Demuxer(CByteSource& inner, StreamSummary& summary, Selector selector)
      : m_reader(inner),
        m_summary(summary),
        m_selector(selector),
        m_detectAudio(selector.IsSurvey() && summary.audio),
        m_inner(inner) {}

  /// Sets m_payload, which may be empty; false when the chosen stream has no more.
  virtual bool NextPayload() = 0;
  /// For each rewind of the inner source.
  void RestartParts() {
    m_delivered = 0;
    m_part = 0;
  }
  /// A packet of the stream that `key` names, with that time stamp, has just been read.
  void NoteStreamPts(uint16_t key, uint32_t pts);
  /// Counts a described audio stream, and ends the survey with the last one.
  void CountIdentifiedAudio();

  CByteReader m_reader;
  StreamSummary& m_summary;
  Selector m_selector;
  bool m_detectAudio;
  std::span<const uint8_t> m_payload;

 private:
  /// The summary's part that the inner source has reached, if any: the bytes before the reader's
  /// position lie in it.
  SourcePart* CurrentPart();

  CByteSource& m_inner;
  uint64_t m_delivered = 0;  // of the chosen stream, by Read
  size_t m_part = 0;         // 0 for the first file, n for the summary's part n - 1
};

}  // namespace orvalt
