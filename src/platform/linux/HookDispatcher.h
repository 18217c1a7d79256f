#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <map>

#include "platform/KeyboardHookSource.h"

namespace keyloom::platform::linux_input {

// One physical key of one event node. A key's press, auto-repeats and
// release share it even when their records differ (the keypad's virtual key
// follows NumLock, which may change while the key is held).
struct HookKey {
  int source = 0;  // the event node, as the reader names it
  int code = 0;    // evdev key code
  auto operator<=>(const HookKey&) const = default;
};

// Hands key events to the hook procedure on the thread that reads the
// devices, and keeps each key's fate.
//
// A key has one fate from its press to its release: swallowed or passed on.
// The procedure's answer to the press decides it; the auto-repeats and the
// release then take the press's fate, whatever the procedure answers to
// them. Every event still reaches the procedure, in order, so a listener
// never misses a press or a release (one that swallowed a press sees its
// release as an ordinary event). A key the procedure had no say about (it
// went down before keyloom took the keyboard) reaches it with kPassedOnFlag
// on every event.
class HookDispatcher {
 public:
  explicit HookDispatcher(HookProcedure procedure);

  // The reading thread, one event at a time, in the order they happened:
  // calls the procedure and answers non-zero when the event is swallowed. A
  // key-down of a key not held is a press; later key-downs of it are
  // auto-repeats. A release of a key not held (pressed before keyloom took
  // the keyboard, or forgotten) passes on. Once stopped, everything passes
  // without the procedure.
  intptr_t Ask(HookKey key, uint32_t message, const KBDLLHOOKSTRUCT& event);

  // Reading thread: the keys of `source` are gone with its device (and its
  // clone, which released whatever it held).
  void Forget(int source);

  // Any thread: later Asks pass without calling the procedure (one already
  // in the procedure finishes there).
  void Stop() { stopped_ = true; }

 private:
  enum class Fate { Swallowed, Passed, PassedUnasked };

  HookProcedure procedure_;
  std::atomic<bool> stopped_{false};
  std::map<HookKey, Fate> held_;  // reading thread only
};

}  // namespace keyloom::platform::linux_input
