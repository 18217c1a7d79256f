#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/SampleKeyboard.h"

// The devices the guest tests make, as data: who each is on the bus and what
// it offers. UhidKeyboard makes any UhidDescription through uhid (the HID
// side, with a report descriptor), TestKeyboard any UinputKeyboardDescription
// through uinput (the input side, with its keys and LEDs). What they share
// with keyloom's virtual keyboard (the sample ids, the command collection)
// comes from platform/virtual/SampleKeyboard.h.
namespace keyloom::kernel_test {

// The identifiers the tests configure keyloom with.
inline constexpr int kSampleVid = platform::kSampleKeyboardIds.vendorId;
inline constexpr int kSamplePid = platform::kSampleKeyboardIds.productId;

// Who a device is: its name and input id.
struct DeviceIdentity {
  std::string name;
  uint16_t bus = 0;  // BUS_USB...
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint16_t version = 0;
};

// A HID device made through uhid.
struct UhidDescription {
  DeviceIdentity identity;
  std::vector<uint8_t> reportDescriptor;
};

// A keyboard made through uinput.
struct UinputKeyboardDescription {
  DeviceIdentity identity;
  std::vector<int> keys;  // EV_KEY codes
  std::vector<int> leds;  // EV_LED codes
  bool scanCodes = true;  // each key event announced by MSC_SCAN, as USB keyboards do
};

// The report descriptor of a command collection: an application collection
// on its usage page whose report carries the id and then its data bytes, as
// a feature and as an output report.
std::vector<uint8_t> CommandCollectionDescriptor(const platform::CommandCollection& commands);

// The same device under another name and ids (another keyboard on the desk,
// a second interface of the same one).
template <typename Description>
Description Renamed(Description description, std::string name, uint16_t vendor, uint16_t product) {
  description.identity.name = std::move(name);
  description.identity.vendor = vendor;
  description.identity.product = product;
  return description;
}

// The sample keyboard's command interface, playing the firmware: the sample
// ids and command collection.
UhidDescription SampleUhidKeyboard();
// The same with product 0002, which the guest's /init gives the quirk that
// sends output reports as SET_REPORT requests (a keyboard that can be slow
// to take a write).
UhidDescription SlowUhidKeyboard();

// The sample keyboard's main interface: the main block, navigation, keypad,
// F-keys, modifiers and media keys (KEY_ESC to KEY_F24), the three lock LEDs.
UinputKeyboardDescription SampleTestKeyboard();

}  // namespace keyloom::kernel_test
