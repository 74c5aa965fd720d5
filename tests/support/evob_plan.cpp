/*
 * Fills the engine's EVOB records from plans that hold paths as strings, and passes them to the
 * authoring calls. The records carry bare pointers into the plan's strings and vectors, so each
 * Add function keeps its plans alive and unmoved until the engine's call returns.
 */
#include "support/evob_plan.h"

namespace orvalt::test {
namespace {

// Resizing keeps the fields that a caller preset in the leading records. The count is a byte, so a
// plan can name at most 255 paths.
uint8_t NameSources(std::vector<ZDVDEX_EVOB_AUDIO>& records,
                    const std::vector<std::string>& paths) {
  records.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) records[i].audio.pszAudioFile = paths[i].c_str();
  return static_cast<uint8_t>(records.size());
}

}  // namespace

ZDVDEX_EVOB EvobPlan::Record() {
  ZDVDEX_EVOB record = fields;
  record.nNumAudios = NameSources(audioRecords, audio);
  record.pAudios = audioRecords.data();
  record.nNumSubAudios = NameSources(subAudioRecords, subAudio);
  record.pSubAudios = subAudioRecords.data();

  videoRecord.pszVideoFile = video.c_str();
  if (!video.empty()) record.pVideo = &videoRecord;

  // Emptied first, so that a second Record does not append the segments again. The third segment
  // starts at frame 2 * 30 = 60.
  segments.clear();
  for (uint32_t i = 0; i < subVideo.size(); ++i) {
    segments.push_back({{subVideo[i].c_str()}, i * kSegmentFrames});
  }
  subVideoRecord.nNumSegments = static_cast<uint32_t>(segments.size());
  subVideoRecord.pSegments = segments.data();
  if (!segments.empty()) record.pSubVideo = &subVideoRecord;
  return record;
}

HRESULT AddEvob(IZdvdAuthorEx& author, const char* name, EvobPlan plan) {
  const ZDVDEX_EVOB record = plan.Record();
  return author.AddAdvancedEvob(&record, name);
}

HRESULT AddObject(IZdvdAuthorEx& author, const char* name, EvobPlan plan) {
  const ZDVDEX_EVOB record = plan.Record();
  return author.AddAdvancedObject(&record, name);
}

HRESULT AddEvobBlock(IZdvdAuthorEx& author, const char* name, uint32_t interleave,
                     std::vector<EvobPlan> angles) {
  std::vector<ZDVDEX_EVOB> records;
  // Taken by reference: a record made from a copy would point into strings that end with the
  // loop's step.
  for (EvobPlan& angle : angles) records.push_back(angle.Record());
  // One argument carries two: the bits under the mask and those outside it go on separately.
  return author.AddInterleavedAdvancedEvobs(records.data(), static_cast<int32_t>(records.size()),
                                            interleave & ZDVDEX_VOBUS_PER_ILVU_MASK,
                                            interleave & ~ZDVDEX_VOBUS_PER_ILVU_MASK, name);
}

}  // namespace orvalt::test
