/*
 * Copies a domain's stream attributes and downmix tables to fixed places in a management table
 * that the caller has open. Lists longer than the room there are cut, and each count written is
 * that of the cut list.
 */
#include "dvd/ifo/stream_attributes.h"

namespace orvalt {
namespace {

template <class Entry>
std::span<const Entry> AtMost(const std::vector<Entry>& entries, size_t most) {
  return std::span(entries).first(std::min(entries.size(), most));
}

}  // namespace

void WriteStreamAttributes(FieldWriter& mat, const AttributeArea& area,
                           const VobAttributeBlock& attributes) {
  const auto video = attributes.WriteVideoAttr();
  mat.At(area.videoAt).Bytes(std::span(video).first(area.videoBytes));

  const auto audio = AtMost(attributes.audio, area.mostAudio);
  // No At comes first, as the count lies right behind the video bytes: at 0x102 for kDvdMenuArea
  // (0x100 + 2).
  mat.Be16(audio.size());
  for (const AudioEntry& entry : audio) mat.Bytes(attributes.WriteAudioAttr(entry));

  const auto subpictures = AtMost(attributes.subpictures, area.mostSubpictures);
  mat.At(area.subpicturesAt).Be16(subpictures.size());
  for (const SubpictureAttr& entry : subpictures) mat.Bytes(attributes.WriteSubpictureAttr(entry));
}

void WriteDownmixTables(FieldWriter& mat, const DomainSettingsBlock& settings) {
  constexpr size_t kDownmixTablesAt = 0x35E;
  mat.At(kDownmixTablesAt);
  for (const auto& table : AtMost(settings.downmixes, DomainSettingsBlock::kMaxDownmixes)) {
    mat.Bytes(table.coefficients);
  }
}

}  // namespace orvalt
