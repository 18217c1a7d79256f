#include "platform/windows/DeviceBroadcast.h"

#include <cstring>

namespace keyloom::platform::windows {
namespace {

uint32_t ReadWord(const unsigned char* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

std::optional<DeviceInterfaceChange> ParseDeviceBroadcast(uint32_t event, const void* record) {
  if (event != static_cast<uint32_t>(DeviceChange::Arrival) &&
      event != static_cast<uint32_t>(DeviceChange::RemoveComplete)) {
    return std::nullopt;
  }
  if (!record) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(record);
  const uint32_t size = ReadWord(bytes);
  if (size < kDeviceInterfaceHeader + sizeof(char16_t)) return std::nullopt;
  if (ReadWord(bytes + 4) != kDeviceInterfaceType) return std::nullopt;
  DeviceInterfaceChange change;
  change.event = static_cast<DeviceChange>(event);
  const size_t units = (size - kDeviceInterfaceHeader) / sizeof(char16_t);
  for (size_t i = 0; i < units; ++i) {
    char16_t unit;
    std::memcpy(&unit, bytes + kDeviceInterfaceHeader + i * sizeof unit, sizeof unit);
    if (unit == 0) break;
    change.path.push_back(static_cast<wchar_t>(unit));
  }
  if (change.path.empty()) return std::nullopt;
  return change;
}

}  // namespace keyloom::platform::windows
