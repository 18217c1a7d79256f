#include "platform/linux/HookDispatcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace keyloom::platform::linux_input {
namespace {

// The reader's side of the hook: the script's key events are asked one by
// one, as the device reader asks them, and the procedure answers on the
// asking thread. "+A" a key down (a press, or an auto-repeat while A is
// held), "-A" a key up, "forget" the device of the keys went away.
//
// The procedure plays a key assignment: it swallows A and B, except events
// already passed on, and performs A's assignment on its release, as the
// macro assignments do. It changes its mind within a key for two more: D's
// key-ups only would it swallow, E's key-downs only (the single-key page of
// the macro editor does that).
class HookDispatcherTest : public testing::Test {
 protected:
  intptr_t Procedure(int code, uint32_t message, KBDLLHOOKSTRUCT* event) {
    EXPECT_EQ(code, kHcAction);
    EXPECT_EQ(std::this_thread::get_id(), asking_);
    const bool up = message == kWmKeyUp;
    const bool passedOn = (event->flags & kPassedOnFlag) != 0;
    seen_ += std::string(seen_.empty() ? "" : " ") + (up ? "-" : "+") +
             static_cast<char>(event->vkCode) + (passedOn ? ":p" : "");
    if (passedOn) return 0;
    if (event->vkCode == 'D') return up ? 1 : 0;
    if (event->vkCode == 'E') return up ? 0 : 1;
    if (event->vkCode != 'A' && event->vkCode != 'B') return 0;
    if (up && event->vkCode == 'A') ++actions_;
    return 1;
  }

  struct Outcome {
    std::string swallowed;  // what the reader kept from the clone
    std::string passed;     // what it let through
  };

  // Plays `script` through `dispatcher` on a thread of its own, as the
  // device reader does.
  Outcome Play(HookDispatcher& dispatcher, const std::string& script) {
    Outcome outcome;
    std::thread reader([&] {
      asking_ = std::this_thread::get_id();
      std::istringstream tokens(script);
      std::string token;
      while (tokens >> token) {
        if (token == "forget") {
          dispatcher.Forget(1);
          continue;
        }
        const bool up = token[0] == '-';
        KBDLLHOOKSTRUCT event;
        event.vkCode = static_cast<uint32_t>(token[1]);
        event.flags = up ? kLlkhfUp : 0;
        // Key codes of source 1: the dispatcher never looks at the vk.
        const HookKey key{1, token[1]};
        std::string& out =
            dispatcher.Ask(key, up ? kWmKeyUp : kWmKeyDown, event) != 0 ? outcome.swallowed : outcome.passed;
        out += (out.empty() ? "" : " ") + token;
      }
    });
    reader.join();
    return outcome;
  }

  HookProcedure Bound() {
    return [this](int code, uint32_t message, KBDLLHOOKSTRUCT* event) { return Procedure(code, message, event); };
  }

  std::thread::id asking_;
  std::string seen_;  // what the procedure saw, ":p" for passed on
  int actions_ = 0;   // A's assignment performed
};

struct FateCase {
  const char* label;
  const char* script;
  const char* swallowed;
  const char* passed;
  const char* seen;
  int actions;
};
std::ostream& operator<<(std::ostream& out, const FateCase& c) { return out << c.label; }

class KeyFate : public HookDispatcherTest, public testing::WithParamInterface<FateCase> {};

// Each key's press, auto-repeats and release are swallowed together or
// passed together, and an assignment runs once at most: never for a key
// the desktop has got.
TEST_P(KeyFate, PressRepeatsAndRelease_ShareOneFate_AndNothingActsTwice) {
  const FateCase& c = GetParam();
  HookDispatcher dispatcher(Bound());
  const Outcome outcome = Play(dispatcher, c.script);
  EXPECT_EQ(outcome.swallowed, c.swallowed);
  EXPECT_EQ(outcome.passed, c.passed);
  EXPECT_EQ(seen_, c.seen);
  EXPECT_EQ(actions_, c.actions);
}

INSTANTIATE_TEST_SUITE_P(
    HookDispatcher, KeyFate,
    testing::Values(
        FateCase{"Swallowed_WithItsRepeats", "+A +A +A -A", "+A +A +A -A", "", "+A +A +A -A", 1},
        FateCase{"Passed_WithItsRepeats", "+C +C -C", "", "+C +C -C", "+C +C -C", 0},
        FateCase{"PassedPress_OutweighsSwallowingItsRelease", "+D +D -D", "", "+D +D -D", "+D +D -D", 0},
        FateCase{"SwallowedPress_OutweighsPassingItsRelease", "+E +E -E", "+E +E -E", "", "+E +E -E", 0},
        FateCase{"TwoKeys_EachKeepsItsOwnFate", "+A +C -A -C", "+A -A", "+C -C", "+A +C -A -C", 1},
        FateCase{"AfterTheRelease_TheNextPressIsAskedAfresh", "+D -D +A -A", "+A -A", "+D -D", "+D -D +A -A", 1},
        // Held before keyloom took the keyboard: the desktop had the press.
        FateCase{"ReleaseWithoutPress_Passes", "-A", "", "-A", "-A:p", 0},
        // The device went with the key held: its clone released the key,
        // and a release that still comes finds no press.
        FateCase{"ForgottenKey_ItsLateReleasePasses", "+A forget -A", "+A", "-A", "+A -A:p", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HookDispatcherTest, SameCodeOnTwoSources_AreTwoKeys) {
  HookDispatcher dispatcher([](int, uint32_t, KBDLLHOOKSTRUCT*) -> intptr_t { return 1; });
  KBDLLHOOKSTRUCT down;
  down.vkCode = 'A';
  KBDLLHOOKSTRUCT up = down;
  up.flags = kLlkhfUp;
  std::vector<intptr_t> verdicts;
  verdicts.push_back(dispatcher.Ask({1, 30}, kWmKeyDown, down));
  verdicts.push_back(dispatcher.Ask({2, 30}, kWmKeyDown, down));  // asked: a press
  dispatcher.Forget(1);                                           // its device went away
  verdicts.push_back(dispatcher.Ask({1, 30}, kWmKeyUp, up));
  verdicts.push_back(dispatcher.Ask({2, 30}, kWmKeyUp, up));
  EXPECT_EQ(verdicts, (std::vector<intptr_t>{1, 1, 0, 1}));
}

TEST_F(HookDispatcherTest, AfterStop_EverythingPassesAndTheProcedureIsNotCalled) {
  int calls = 0;
  HookDispatcher dispatcher([&calls](int, uint32_t, KBDLLHOOKSTRUCT*) -> intptr_t {
    ++calls;
    return 1;
  });
  KBDLLHOOKSTRUCT event;
  event.vkCode = 'A';
  EXPECT_EQ(dispatcher.Ask({1, 30}, kWmKeyDown, event), 1);
  dispatcher.Stop();
  event.flags = kLlkhfUp;
  EXPECT_EQ(dispatcher.Ask({1, 30}, kWmKeyUp, event), 0);
  event.flags = 0;
  EXPECT_EQ(dispatcher.Ask({1, 48}, kWmKeyDown, event), 0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace keyloom::platform::linux_input
