#pragma once

#include <cstdint>

#include "lighting/LightingModel.h"
#include "lighting/SideModeEntry.h"

namespace keyloom {

// What sidemodel.xml holds of each side-light mode: one item with its
// level as "brightness". The reserved bits stay in memory only.
struct SideModelFormat {
  using Entry = SideModeEntry;
  static constexpr int kEntryCount = 12;
  static constexpr int32_t kDefaultCurrent = 0;

  // Level 4 for modes 0..2 and 7 for the rest, byte 1's flag set and its
  // bits 1..3 cleared (other reserved bits kept).
  static void ApplyDefault(int index, SideModeEntry& entry);
  // The level only; everything else of the entry stays as it was.
  static void ReadItem(const pugi::xml_node& item, SideModeEntry& entry);
  static void WriteItem(const SideModeEntry& entry, pugi::xml_node& item);
};

extern template class LightingModel<SideModelFormat>;

// The 12 side-light modes with their levels and the current mode (factory
// default 0); kept in sidemodel.xml beside the program and saved after
// every change.
class SideLightSettings : public LightingModel<SideModelFormat> {
 public:
  // The process-wide model; never freed.
  static SideLightSettings& Instance();
};

}  // namespace keyloom
