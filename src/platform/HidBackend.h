#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/DeviceNotifier.h"
#include "platform/HidPlatform.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"

namespace keyloom::platform {

class VirtualKeyboard;

// The devices keyloom works with, made once by start-up and handed to whoever
// needs them: the system's HID devices with the system's keyboard hook and
// key injector, or the in-process virtual keyboard with its own. Nothing of
// it is process-wide, so two backends never share a device.
class HidBackend {
 public:
  virtual ~HidBackend() = default;

  virtual HidPlatform& Platform() = 0;
  // The virtual keyboard behind Platform(), or null for the system's devices.
  virtual VirtualKeyboard* Keyboard() = 0;
  // Device-change notifications from the same devices, delivered on the
  // calling thread. Create it on the UI thread.
  virtual std::unique_ptr<DeviceNotifier> CreateDeviceNotifier(QObject* parent = nullptr) = 0;
  // The hook source following the keyboard with these USB ids; null when
  // there is none to be had.
  virtual std::unique_ptr<IKeyboardHookSource> CreateKeyboardHookSource(int32_t vid, int32_t pid) = 0;
  // The injector; `hook`, when given, is this backend's hook source (see
  // platform::CreateKeyInjector). Null when there is none to be had.
  virtual std::unique_ptr<IKeyInjector> CreateKeyInjector(IKeyboardHookSource* hook) = 0;
};

// True when KEYLOOM_VIRTUAL_KEYBOARD is "1" or "absent": keyloom then talks
// to the in-process virtual keyboard instead of the system's HID devices
// ("absent": the virtual keyboard starts unplugged).
bool VirtualKeyboardSelected();

// A key's name as the recorder shows it (UTF-8, any letter case) to its code.
using KeyNameResolver = std::function<bool(const std::string& name, uint32_t* code)>;

// The virtual keyboard, logging to the file KEYLOOM_VIRTUAL_KEYBOARD_LOG
// names, if any; with KEYLOOM_VIRTUAL_KEYBOARD_CONTROL naming a pipe, its
// notifier also listens there for commands (unplug, plug, ...), which name
// keys through `keyNames` (the platform layer does not know their names).
std::unique_ptr<HidBackend> MakeVirtualHidBackend(KeyNameResolver keyNames = {});

// The system's devices. Defined by the system's backend.
std::unique_ptr<HidBackend> MakeSystemHidBackend();

}  // namespace keyloom::platform
