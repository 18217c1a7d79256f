#include "kernel/guest/GuestDevices.h"

#include <linux/input.h>

namespace keyloom::kernel_test {

std::vector<uint8_t> CommandCollectionDescriptor(const platform::CommandCollection& commands) {
  const uint8_t dataBytes = static_cast<uint8_t>(commands.reportLength - 1);
  return {
      0x06, static_cast<uint8_t>(commands.usagePage & 0xFF),
      static_cast<uint8_t>(commands.usagePage >> 8),  // Usage Page
      0x09, static_cast<uint8_t>(commands.usage),      // Usage
      0xA1, 0x01,                                      // Collection (Application)
      0x85, commands.reportId,                         //   Report ID
      0x15, 0x00,                                      //   Logical Minimum (0)
      0x26, 0xFF, 0x00,                                //   Logical Maximum (255)
      0x75, 0x08,                                      //   Report Size (8)
      0x95, dataBytes,                                 //   Report Count
      0x09, 0x01,                                      //   Usage (1)
      0xB1, 0x02,                                      //   Feature (Data, Var, Abs)
      0x09, 0x02,                                      //   Usage (2)
      0x91, 0x02,                                      //   Output (Data, Var, Abs)
      0xC0,                                            // End Collection
  };
}

UhidDescription SampleUhidKeyboard() {
  const platform::UsbIds& ids = platform::kSampleKeyboardIds;
  return UhidDescription{{"keyloom sample keyboard", BUS_USB, ids.vendorId, ids.productId, ids.version},
                         CommandCollectionDescriptor(platform::kSampleCommandCollection)};
}

UhidDescription SlowUhidKeyboard() {
  return Renamed(SampleUhidKeyboard(), "keyloom slow keyboard", platform::kSampleKeyboardIds.vendorId, 0x0002);
}

UinputKeyboardDescription SampleTestKeyboard() {
  UinputKeyboardDescription description;
  description.identity = {"keyloom test keyboard", BUS_USB, platform::kSampleKeyboardIds.vendorId,
                          platform::kSampleKeyboardIds.productId, 0};
  for (int code = KEY_ESC; code <= KEY_F24; ++code) description.keys.push_back(code);
  description.leds = {LED_NUML, LED_CAPSL, LED_SCROLLL};
  return description;
}

}  // namespace keyloom::kernel_test
