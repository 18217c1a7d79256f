#include "lighting/SideLightSettings.h"

namespace keyloom {

template class LightingModel<SideModelFormat>;

void SideModelFormat::ApplyDefault(int index, SideModeEntry& entry) {
  entry.SetLevel(index < 3 ? 4 : 7);
  entry.byte1 = static_cast<uint8_t>((entry.byte1 & 0xF0) | 0x01);
}

void SideModelFormat::ReadItem(const pugi::xml_node& item, SideModeEntry& entry) {
  // Only the low four bits count; 8..15 there is no level and reads as 0.
  const uint8_t level = AttributeNumber(item, "brightness") & 0x0F;
  entry.SetLevel(level > 7 ? 0 : level);
}

void SideModelFormat::WriteItem(const SideModeEntry& entry, pugi::xml_node& item) {
  item.append_attribute("brightness").set_value(static_cast<unsigned>(entry.Level()));
}

SideLightSettings& SideLightSettings::Instance() {
  static auto* settings = new SideLightSettings();
  return *settings;
}

}  // namespace keyloom
