#pragma once

#include <cstdint>
#include <vector>

#include "platform/HidPlatform.h"

// Emulated keyboards as data. A description says what a device is on the
// bus and what it offers; one piece of code makes any described device: the
// in-process VirtualKeyboard from a VirtualKeyboardDescription here, and the
// kernel tests' uhid and uinput keyboards from their own descriptions
// (tests/kernel/guest/GuestDevices.h), which take the facts they share with
// this one (the sample ids, the command collection) from SampleKeyboard.h.
namespace keyloom::platform {

// The USB identity, as HID attributes report it.
struct UsbIds {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
};

// The vendor collection that takes keyloom's commands: reports of
// `reportLength` bytes, the report id first, as output and as feature
// reports; no input report.
struct CommandCollection {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint8_t reportId = 0;
  uint8_t reportLength = 0;

  constexpr HidCaps Caps() const { return HidCaps{usage, usagePage, 0, reportLength, reportLength}; }
};

// One top-level collection of the virtual keyboard, where it sits on the
// composite device: `mi` its interface (-1: not composite), `col` its place
// among the interface's collections (-1: the interface has one).
struct VirtualCollection {
  int mi = -1;
  int col = -1;
  HidCaps caps;
  bool commands = false;  // the command collection: takes the command reports
};

// The virtual keyboard: its identity, its collections in enumeration order,
// and the command reports its command collection takes.
struct VirtualKeyboardDescription {
  UsbIds ids;
  CommandCollection commands;
  std::vector<VirtualCollection> collections;
};

}  // namespace keyloom::platform
