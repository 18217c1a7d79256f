#include "lighting/LightingEffectSettings.h"

namespace keyloom {

template class LightingModel<LedEffectFormat>;

void LedEffectFormat::ApplyDefault(int /*index*/, EffectEntry& entry) {
  entry = EffectEntry::FromValue(EffectEntry::kFactoryValue);
}

void LedEffectFormat::ReadItem(const pugi::xml_node& item, EffectEntry& entry) {
  entry.speed = static_cast<uint8_t>(AttributeNumber(item, "speed"));
  entry.brightness = static_cast<uint8_t>(AttributeNumber(item, "brightness"));
  entry.direction = static_cast<uint8_t>(AttributeNumber(item, "deriction"));
  entry.selection = static_cast<uint8_t>(AttributeNumber(item, "selection", 1));
  if (entry.speed > 2) entry.speed = 1;
  if (entry.brightness > 5) entry.brightness = 5;
  if (entry.direction > 1) entry.direction = 0;
  if (entry.selection < 1 || entry.selection > 2) entry.selection = 1;
}

void LedEffectFormat::WriteItem(const EffectEntry& entry, pugi::xml_node& item) {
  item.append_attribute("speed").set_value(unsigned{entry.speed});
  item.append_attribute("brightness").set_value(unsigned{entry.brightness});
  item.append_attribute("deriction").set_value(unsigned{entry.direction});
  item.append_attribute("selection").set_value(unsigned{entry.selection});
}

LightingEffectSettings& LightingEffectSettings::Instance() {
  static auto* settings = new LightingEffectSettings();
  return *settings;
}

}  // namespace keyloom
