#include "macros/KeyboardHook.h"

#include <algorithm>

namespace keyloom {

KeyboardHook& KeyboardHook::Instance() {
  static KeyboardHook* hook = new KeyboardHook();
  return *hook;
}

KeyboardHook::~KeyboardHook() { Uninstall(); }

bool KeyboardHook::Install(platform::IKeyboardHookSource* source, bool lowLevel) {
  if (source_.load()) return true;
  if (!source) return false;
  const int type = lowLevel ? platform::kWhKeyboardLl : platform::kWhKeyboard;
  auto procedure = [this](int code, uint32_t message, platform::KBDLLHOOKSTRUCT* event) {
    return HookProcedure(code, message, event);
  };
  // Set first: the source may call the procedure before Install returns.
  source_ = source;
  if (!source->Install(type, procedure)) {
    source_ = nullptr;
    return false;
  }
  return true;
}

bool KeyboardHook::Uninstall() {
  platform::IKeyboardHookSource* source = source_.load();
  // The source's Uninstall returns once the procedure runs no more.
  if (!source || !source->Uninstall()) return false;
  source_ = nullptr;
  return true;
}

bool KeyboardHook::AddListener(IKeyboardHookListener* listener) {
  if (!source_.load() || !listener) return false;
  std::lock_guard lock(mutex_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
  return true;
}

bool KeyboardHook::RemoveListener(IKeyboardHookListener* listener) {
  if (!listener) return false;
  std::lock_guard lock(mutex_);
  std::erase(listeners_, listener);
  return true;
}

intptr_t KeyboardHook::HookProcedure(int code, uint32_t message, platform::KBDLLHOOKSTRUCT* event) {
  // The system's rule: a negative code must go straight on, unprocessed.
  if (code >= 0 && event) {
    std::lock_guard lock(mutex_);
    // Walks a copy, so a listener may add or remove listeners; one removed
    // meanwhile (perhaps destroyed) is skipped.
    const std::vector<IKeyboardHookListener*> listeners = listeners_;
    for (IKeyboardHookListener* listener : listeners) {
      if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
      if (listener->OnHookEvent(&code, &message, event) != 0) return 1;
    }
  }
  platform::IKeyboardHookSource* source = source_.load();
  return source ? source->CallNext(code, message, event) : 0;
}

}  // namespace keyloom
