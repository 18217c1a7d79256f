#pragma once

#include <cstdint>

#include "lighting/EffectEntry.h"
#include "lighting/LightingModel.h"

namespace keyloom {

// What ledeffect.xml holds of each main-backlight effect: one item with
// speed, brightness, "deriction" (sic) and selection.
struct LedEffectFormat {
  using Entry = EffectEntry;
  static constexpr int kEntryCount = 22;
  static constexpr int32_t kDefaultCurrent = 20;

  // Every entry 0x01000105.
  static void ApplyDefault(int index, EffectEntry& entry);
  // The whole entry from the item; out-of-range bytes are corrected, not
  // reported.
  static void ReadItem(const pugi::xml_node& item, EffectEntry& entry);
  static void WriteItem(const EffectEntry& entry, pugi::xml_node& item);
};

extern template class LightingModel<LedEffectFormat>;

// The 22 main-backlight effects with their stored settings and the current
// effect (factory default 20); kept in ledeffect.xml beside the program and
// saved after every change.
class LightingEffectSettings : public LightingModel<LedEffectFormat> {
 public:
  // The process-wide model; never freed.
  static LightingEffectSettings& Instance();
};

}  // namespace keyloom
