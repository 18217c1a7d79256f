#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/DeviceChange.h"

// The record the system broadcasts with a device-change message, read
// defensively: it comes from outside, so its size field bounds every read.
namespace keyloom::platform::windows {

inline constexpr uint32_t kDeviceInterfaceType = 5;  // DBT_DEVTYP_DEVICEINTERFACE
// Size, type, reserved word and the class GUID come before the path.
inline constexpr size_t kDeviceInterfaceHeader = 28;

struct DeviceInterfaceChange {
  DeviceChange event = DeviceChange::Arrival;
  std::wstring path;
};

// The arrival or removal of a device interface that `record` (the message's
// lParam) describes, for the message's `event` (its wParam, numbered as
// DeviceChange is); nothing for other events, other record types, a null
// record or one whose size cannot hold a path. The path ends at its NUL or
// at the record's end, whichever comes first.
std::optional<DeviceInterfaceChange> ParseDeviceBroadcast(uint32_t event, const void* record);

}  // namespace keyloom::platform::windows
