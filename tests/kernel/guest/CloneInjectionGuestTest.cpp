// While the hook holds the keyboard, keyloom's injected keys go out through
// the keyboard's clone, so the desktop sees one key state: the evdev hook
// source, the hook chain, the key assignments and the shipping injector
// together, against a real uinput keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/guest/AssignedF5.h"
#include "kernel/guest/VirtualInput.h"
#include "macros/KeyboardHook.h"
#include "platform/VirtualKeys.h"

namespace keyloom::kernel_test {
namespace {

using namespace std::chrono_literals;
using platform::KBDLLHOOKSTRUCT;

struct CloneCase {
  const char* label;
  RecordType type;  // F5's record
  std::vector<MacroStep> steps;
  const char* typed;             // evdev events on the keyboard: "+42" down, "-42" up
  const char* clone;             // key events out of the clone
  const char* held;              // keys the clone holds at the end
};
std::ostream& operator<<(std::ostream& out, const CloneCase& c) { return out << c.label; }

class CloneInjection : public testing::TestWithParam<CloneCase> {};

TEST_P(CloneInjection, InjectedKeysShareTheKeyboardsKeyState) {
  const CloneCase& c = GetParam();
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());

  CountingListener counter;
  AssignedF5 f5(c.type, c.steps, &counter);
  ASSERT_TRUE(f5.Ok());
  NodeReader clone(CloneNodeOf(keyboard));
  ASSERT_TRUE(clone.Ok());
  NodeReader own(OwnKeyboardNode());
  ASSERT_TRUE(own.Ok());

  // One at a time: each answered before the next comes.
  const int typed = TypeOneAtATime(keyboard, c.typed, counter.seen);
  ASSERT_GE(typed, 0);
  EXPECT_TRUE(PumpUntil([&] { return f5.Assignments().Queue().IsEmpty(); }, 5s));
  EXPECT_EQ(clone.KeysUntilQuiet(500ms), c.clone);
  EXPECT_EQ(clone.HeldKeys(), c.held);
  // keyloom's own virtual keyboard stays out of it.
  EXPECT_EQ(own.KeysUntilQuiet(100ms), "");
  // Nothing injected came back to the hook.
  EXPECT_EQ(counter.seen, typed);
}

INSTANTIATE_TEST_SUITE_P(
    EvdevHook, CloneInjection,
    testing::Values(
        // Shift held on the keyboard; F5 sends Shift: its release lets the
        // keyboard's Shift go too, while the finger is still on it. The
        // keyboard's own Shift release that follows changes nothing more.
        CloneCase{"SingleKeyShift_ReleasesTheShiftHeldOnTheKeyboard", RecordType::SingleKey,
                  {MacroStep{vk::Shift, StepState::Down, 0, {}}}, "+42 +63 -63", "+42 -42 +42 -42", ""},
        // The same from the worker thread: a macro's Shift-up.
        CloneCase{"MacroShiftUp_ReleasesTheShiftHeldOnTheKeyboard", RecordType::Macro,
                  {MacroStep{vk::Shift, StepState::Up, 0, {}}}, "+42 +63 -63", "+42 -42", ""},
        // A second key-down is a press for the desktop, not an auto-repeat.
        CloneCase{"MacroSecondKeyDown_IsAFreshPress", RecordType::Macro,
                  {MacroStep{vk::A, StepState::Down, 0, {}}, MacroStep{vk::A, StepState::Down, 0, {}}, MacroStep{vk::A, StepState::Up, 0, {}}},
                  "+63 -63", "+30 -30 +30 -30", ""},
        // Held on the keyboard when the macro ends: A stays held for the
        // desktop until the keyboard lets it go.
        CloneCase{"MacroPressesAKeyHeldOnTheKeyboard_ItStaysHeld", RecordType::Macro,
                  {MacroStep{vk::A, StepState::Down, 0, {}}}, "+30 +63 -63", "+30 -30 +30", "30"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace keyloom::kernel_test
