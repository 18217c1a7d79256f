#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "actions/KeyAssignments.h"
#include "config/DeviceConfig.h"
#include "kernel/guest/VirtualInput.h"
#include "macros/KeyboardHook.h"
#include "platform/KeyInjector.h"
#include "platform/linux/EvdevHookSource.h"
#include "runtime/SimpleThread.h"

// The key assignments over the evdev hook source, wired as the program wires
// them, for the guest tests of keys that go through a grabbed keyboard.
namespace keyloom::kernel_test {

// First in the chain: counts the events the hook delivers, passes them on.
class CountingListener : public IKeyboardHookListener {
 public:
  int OnHookEvent(int*, uint32_t*, platform::KBDLLHOOKSTRUCT*) override {
    ++seen;
    return 0;
  }
  std::atomic<int> seen{0};
};

// F5 assigned a meaning (`type` and `steps`) on the sample keyboard: the hook
// chain with `first` ahead of the key assignments, keys sent through the
// grabbed keyboards' clones (keyloom's own virtual keyboard for keys they
// lack), macros played on a worker thread.
class AssignedF5 {
 public:
  AssignedF5(RecordType type, std::vector<MacroStep> steps, IKeyboardHookListener* first);
  ~AssignedF5();
  AssignedF5(const AssignedF5&) = delete;
  AssignedF5& operator=(const AssignedF5&) = delete;

  // The hook took the source and the injector was made.
  bool Ok() const { return ok_; }
  platform::linux_input::EvdevHookSource& Source() { return source_; }
  KeyAssignments& Assignments() { return *assignments_; }

 private:
  KeyRecordList records_;
  MacroLibrary library_;
  DeviceConfig config_;
  platform::linux_input::EvdevHookSource source_;
  KeyboardHook hook_;
  std::unique_ptr<platform::IKeyInjector> injector_;
  SimpleThread thread_;
  std::unique_ptr<KeyAssignments> assignments_;
  IKeyboardHookListener* first_;
  bool ok_ = false;
};

// The event node of the clone keyloom made of `keyboard`, a sample keyboard
// ("" while there is none), and of keyloom's own virtual keyboard ("" unless there is one).
std::string CloneNodeOf(const TestKeyboard& keyboard);
std::string OwnKeyboardNode();

// Types `typed` ("+42 -42": evdev key down, key up) on `keyboard` one event at
// a time, each only after the hook chain's first listener counted it
// (`seen`). Answers how many it typed, or -1 when one was not seen within 5 s.
int TypeOneAtATime(TestKeyboard& keyboard, const std::string& typed, const std::atomic<int>& seen);

}  // namespace keyloom::kernel_test
