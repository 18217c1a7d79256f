#pragma once

#include "platform/virtual/KeyboardDescription.h"

// The sample keyboard, the one the sample config.xml names: the facts every
// emulation of it shares, and the virtual keyboard's description of it.
namespace keyloom::platform {

inline constexpr UsbIds kSampleKeyboardIds{0x1A2B, 0x0001, 0x0102};

// Report 7, eight bytes with the id, on the vendor page.
inline constexpr CommandCollection kSampleCommandCollection{0xFF00, 0x01, 0x07, 8};

// Where the composite keyboard has its command collection: config.xml's
// "interface", and the "subdevice" that names the collection exactly.
inline constexpr int kSampleCommandInterface = 1;
inline constexpr int kSampleCommandSubdevice = 1;

// A composite USB device: a boot keyboard on interface 0 and two collections
// on interface 1, first the command collection, then media keys. So
// interface 1 with any collection finds the command collection, while
// interface 0 finds a collection that refuses commands.
inline VirtualKeyboardDescription SampleVirtualKeyboard() {
  return VirtualKeyboardDescription{
      kSampleKeyboardIds,
      kSampleCommandCollection,
      {
          // Boot keyboard: 8-byte input report plus the LED output byte, no report ids.
          VirtualCollection{0, -1, HidCaps{6, 0x01, 9, 2, 0}, false},
          VirtualCollection{kSampleCommandInterface, kSampleCommandSubdevice, kSampleCommandCollection.Caps(), true},
          // Media keys: a consumer-control collection with its own input report.
          VirtualCollection{1, 2, HidCaps{1, 0x0C, 3, 0, 0}, false},
      }};
}

}  // namespace keyloom::platform
