#pragma once

#include <cstdint>

#include "device/HidDevice.h"

namespace keyloom {

// Asks an open keyboard for its firmware version and stores major × 256 +
// minor in `firmwareVersion`. Closed device or failed transfer: false, and
// `firmwareVersion` keeps its value. The keyboard's other commands are
// single reports (protocol/KeyboardReports.h) that the device thread sends.
bool QueryFirmwareVersion(HidDevice& device, int32_t& firmwareVersion);

}  // namespace keyloom
