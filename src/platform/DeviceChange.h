#pragma once

namespace keyloom::platform {

// The two device-change events keyloom follows, numbered as the system's
// device-change codes are.
enum class DeviceChange : int {
  Arrival = 0x8000,
  RemoveComplete = 0x8004,
};

}  // namespace keyloom::platform
