#include "platform/virtual/VirtualHookSource.h"

#include <QMetaObject>


namespace keyloom::platform {

VirtualHookSource::VirtualHookSource(VirtualKeyboard& keyboard) : keyboard_(keyboard) {}

VirtualHookSource::~VirtualHookSource() {
  // Detached first, so no typing thread posts to the context while it goes;
  // keys still queued go with it.
  if (context_) keyboard_.SetKeySink({});
  context_.reset();
}

bool VirtualHookSource::Install(int hookType, HookProcedure procedure) {
  if (hookType != kWhKeyboardLl || !procedure || procedure_) return false;
  procedure_ = std::move(procedure);
  if (!context_) context_ = std::make_unique<QObject>();
  QObject* context = context_.get();
  keyboard_.SetKeySink([this, context](uint32_t code, bool down, uint32_t timeMs) {
    QMetaObject::invokeMethod(
        context, [this, code, down, timeMs] { Deliver(code, down, timeMs); }, Qt::QueuedConnection);
  });
  return true;
}

bool VirtualHookSource::Uninstall() {
  if (!procedure_) return false;
  // The sink stays: keys typed from now on take the same queue as those
  // typed before, so they keep their order, and pass.
  procedure_ = nullptr;
  return true;
}

intptr_t VirtualHookSource::CallNext(int, uint32_t, KBDLLHOOKSTRUCT*) { return 0; }

void VirtualHookSource::Deliver(uint32_t code, bool down, uint32_t timeMs) {
  // Shaped by the rules every backend's hook follows, so the virtual
  // keyboard reports the records a real one would (generic Shift as the left
  // Shift, Alt making system keys, the keypad with NumLock on).
  LowLevelKey key;
  if (!rules_.Make(static_cast<int32_t>(code), down, timeMs, true, &key)) {
    keyboard_.LogKey(code, down, "passed");
    return;
  }
  const uint32_t seen = static_cast<uint32_t>(KeyCodeOf(key.event));
  bool swallowed = false;
  // A key queued before Uninstall arrives after it: nobody listens, it passes.
  if (procedure_) {
    // A copy: the procedure may uninstall the hook while it runs.
    const HookProcedure procedure = procedure_;
    swallowed = procedure(kHcAction, key.message, &key.event) != 0;
  }
  keyboard_.LogKey(seen, down, swallowed ? "swallowed" : "passed");
}

}  // namespace keyloom::platform
