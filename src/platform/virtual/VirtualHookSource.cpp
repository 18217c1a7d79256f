#include "platform/virtual/VirtualHookSource.h"

#include <utility>

namespace keyloom::platform {

VirtualHookSource::VirtualHookSource(VirtualKeyboard& keyboard) : keyboard_(keyboard) {}

VirtualHookSource::~VirtualHookSource() {
  if (!thread_.joinable()) return;
  // Detached first, so no typing thread queues while the thread ends; keys
  // still queued get their fate first.
  keyboard_.SetKeySink({});
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueChanged_.notify_all();
  thread_.join();
}

bool VirtualHookSource::Install(int hookType, HookProcedure procedure) {
  if (hookType != kWhKeyboardLl || !procedure) return false;
  {
    std::lock_guard lock(procedureMutex_);
    if (procedure_) return false;
    procedure_ = std::move(procedure);
  }
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
    keyboard_.SetKeySink([this](uint32_t code, bool down, uint32_t timeMs) {
      {
        std::lock_guard lock(queueMutex_);
        queue_.push_back({code, down, timeMs});
      }
      queueChanged_.notify_all();
    });
  }
  return true;
}

bool VirtualHookSource::Uninstall() {
  // Waits for a key being handed to the procedure. The sink stays: keys
  // typed from now on take the same queue as those typed before, so they
  // keep their order, and pass.
  std::lock_guard lock(procedureMutex_);
  if (!procedure_) return false;
  procedure_ = nullptr;
  return true;
}

intptr_t VirtualHookSource::CallNext(int, uint32_t, KBDLLHOOKSTRUCT*) { return 0; }

bool VirtualHookSource::WaitUntilDelivered(std::chrono::milliseconds timeout) {
  std::unique_lock lock(queueMutex_);
  return queueChanged_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

void VirtualHookSource::Run() {
  std::unique_lock lock(queueMutex_);
  for (;;) {
    queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything delivered
    const Typed key = queue_.front();
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    Deliver(key);
    lock.lock();
    busy_ = false;
    queueChanged_.notify_all();
  }
}

void VirtualHookSource::Deliver(const Typed& typed) {
  // Shaped by the rules every backend's hook follows, so the virtual
  // keyboard reports the records a real one would (generic Shift as the left
  // Shift, Alt making system keys, the keypad with NumLock on).
  LowLevelKey key;
  if (!rules_.Make(static_cast<int32_t>(typed.code), typed.down, typed.timeMs, true, &key)) {
    keyboard_.LogKey(typed.code, typed.down, "passed");
    return;
  }
  const uint32_t seen = static_cast<uint32_t>(KeyCodeOf(key.event));
  bool swallowed = false;
  {
    std::lock_guard lock(procedureMutex_);
    // A key typed before Uninstall may come after it: nobody listens, it passes.
    if (procedure_) {
      // A copy: the procedure may uninstall the hook while it runs.
      const HookProcedure procedure = procedure_;
      swallowed = procedure(kHcAction, key.message, &key.event) != 0;
    }
  }
  keyboard_.LogKey(seen, typed.down, swallowed ? "swallowed" : "passed");
}

}  // namespace keyloom::platform
