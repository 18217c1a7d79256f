#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/HidBackend.h"
#include "platform/virtual/VirtualDeviceNotifier.h"
#include "platform/virtual/VirtualHidPlatform.h"
#include "platform/virtual/VirtualHookSource.h"
#include "platform/virtual/VirtualKeyInjector.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "platform/virtual/VirtualKeyboardControl.h"

namespace keyloom::platform {
namespace {

std::string Environment(const char* name) {
#ifdef Q_OS_WIN
  // The environment's wide text as UTF-8, as keyloom names files; getenv
  // would give it in the system's code page.
  return qEnvironmentVariable(name).toStdString();
#else
  const char* value = std::getenv(name);
  return value ? value : "";
#endif
}

// KEYLOOM_VIRTUAL_KEYBOARD's value for a virtual keyboard that starts unplugged.
constexpr const char* kAbsent = "absent";

class VirtualHidBackend : public HidBackend {
 public:
  VirtualHidBackend()
      : keyboard_(Environment("KEYLOOM_VIRTUAL_KEYBOARD_LOG")),
        platform_(keyboard_),
        controlPipe_(Environment("KEYLOOM_VIRTUAL_KEYBOARD_CONTROL")) {
    // Started as if keyloom came up before the keyboard was plugged in; the
    // control pipe's "plug" brings it.
    if (Environment("KEYLOOM_VIRTUAL_KEYBOARD") == kAbsent) keyboard_.Unplug();
  }

  HidPlatform& Platform() override { return platform_; }
  VirtualKeyboard* Keyboard() override { return &keyboard_; }

  std::unique_ptr<DeviceNotifier> CreateDeviceNotifier(QObject* parent) override {
    auto notifier = std::make_unique<VirtualDeviceNotifier>(keyboard_, parent);
    // The control pipe lives as long as the notifier, on the same thread.
    if (!controlPipe_.empty()) new VirtualKeyboardControl(keyboard_, controlPipe_, notifier.get());
    return notifier;
  }

  std::unique_ptr<IKeyboardHookSource> CreateKeyboardHookSource(int32_t, int32_t) override {
    return std::make_unique<VirtualHookSource>(keyboard_);
  }

  std::unique_ptr<IKeyInjector> CreateKeyInjector(IKeyboardHookSource*) override {
    return std::make_unique<VirtualKeyInjector>(keyboard_);
  }

 private:
  VirtualKeyboard keyboard_;
  VirtualHidPlatform platform_;
  std::string controlPipe_;
};

}  // namespace

bool VirtualKeyboardSelected() {
  const std::string selected = Environment("KEYLOOM_VIRTUAL_KEYBOARD");
  return selected == "1" || selected == kAbsent;
}

std::unique_ptr<HidBackend> MakeVirtualHidBackend(KeyNameResolver keyNames) {
  auto backend = std::make_unique<VirtualHidBackend>();
  if (keyNames) backend->Keyboard()->SetKeyNames(std::move(keyNames));
  return backend;
}

}  // namespace keyloom::platform
