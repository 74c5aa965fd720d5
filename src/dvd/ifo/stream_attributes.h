// The video, audio and sub-picture attributes of a domain in the management tables.
#pragma once

#include "dvd/project/domain_settings_block.h"
#include "engine/io/field_writer.h"

namespace orvalt {

/// Where a domain's attributes lie in a VMGI_MAT or VTSI_MAT, and how many streams it has room for.
struct AttributeArea {
  size_t videoAt;
  size_t videoBytes;  // the audio count and the audio attributes follow
  size_t mostAudio;
  size_t subpicturesAt;  // their count, then their attributes
  size_t mostSubpictures;
};

/// The same in both management tables of DVD-Video, whose menus have one stream of each kind.
inline constexpr AttributeArea kDvdMenuArea = {0x100, 2, 1, 0x154, 1};

void WriteStreamAttributes(FieldWriter& mat, const AttributeArea& area,
                           const VobAttributeBlock& attributes);
/// HD DVD: they have the same place in both management tables.
void WriteDownmixTables(FieldWriter& mat, const DomainSettingsBlock& settings);

}  // namespace orvalt
