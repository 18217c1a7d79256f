#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/KeyboardHookSource.h"
#include "platform/LowLevelKeyRules.h"
#include "platform/virtual/VirtualKeyboard.h"

namespace keyloom::platform {

// The low-level hook over the virtual keyboard's typing. Each key typed on it
// (VirtualKeyboard::TypeKey, the control pipe's down/up/tap) becomes the
// record a real keyboard's key would give (virtual-key code, scan code,
// extended flag, Alt rules, the time it was typed), is queued to the hook's
// own thread and handed to the hook procedure there, in typing order, as
// the system calls a low-level hook on a thread of its own: the UI thread
// plays no part. The verdict is never late, so nothing carries
// kPassedOnFlag. The log gets the key's fate: "passed" or "swallowed".
// Without an installed hook, typed keys pass; once installed, the source
// keeps queueing them until it is destroyed, so keys typed around an
// Uninstall keep their order. The thread sleeps while nobody types.
class VirtualHookSource : public IKeyboardHookSource {
 public:
  explicit VirtualHookSource(VirtualKeyboard& keyboard);
  ~VirtualHookSource() override;
  VirtualHookSource(const VirtualHookSource&) = delete;
  VirtualHookSource& operator=(const VirtualHookSource&) = delete;

  bool Install(int hookType, HookProcedure procedure) override;
  // Returns once the procedure runs no more (also when called from inside it).
  bool Uninstall() override;
  // No other hooks exist here: every event no listener consumed is delivered.
  intptr_t CallNext(int code, uint32_t message, KBDLLHOOKSTRUCT* event) override;

  // Waits until every key typed so far has had its fate; false when
  // `timeout` ran out first.
  bool WaitUntilDelivered(std::chrono::milliseconds timeout);

 private:
  struct Typed {
    uint32_t code;
    bool down;
    uint32_t timeMs;
  };

  void Run();
  void Deliver(const Typed& key);

  VirtualKeyboard& keyboard_;

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<Typed> queue_;
  bool busy_ = false;  // the thread is delivering a key taken off the queue
  bool stopping_ = false;
  std::thread thread_;  // started by the first Install

  // Held while the procedure runs; recursive, so the procedure may
  // uninstall the hook.
  std::recursive_mutex procedureMutex_;
  HookProcedure procedure_;
  LowLevelKeyRules rules_;  // the hook thread's
};

}  // namespace keyloom::platform
