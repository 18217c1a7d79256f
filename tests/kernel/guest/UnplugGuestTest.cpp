// Unplugging the keyboard while keys are held leaves nothing held: neither
// keys held on the keyboard, which keyloom passes on through the clone, nor
// keys keyloom itself holds down (an assigned key's target, a macro's key),
// wherever they went out. The evdev hook source, the hook chain, the key
// assignments and the shipping injector together, against a real uinput
// keyboard that goes away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/guest/AssignedF5.h"
#include "kernel/guest/VirtualInput.h"
#include "macros/KeyboardHook.h"
#include "platform/VirtualKeys.h"

namespace keyloom::kernel_test {
namespace {

using namespace std::chrono_literals;
using platform::KBDLLHOOKSTRUCT;

const std::string kName = SampleTestKeyboard().identity.name;

// First in the chain: the keys the chain has seen go down and not yet up,
// as listeners track them; passes everything on.
class HeldKeysListener : public IKeyboardHookListener {
 public:
  int OnHookEvent(int*, uint32_t* message, KBDLLHOOKSTRUCT* event) override {
    ++seen;
    if (*message == platform::kWmKeyDown || *message == platform::kWmSysKeyDown) {
      held.insert(event->vkCode);
    } else {
      held.erase(event->vkCode);
    }
    return 0;
  }
  // As "A0 41" (virtual keys, hex).
  std::string Held() const {
    std::string out;
    for (uint32_t vk : held) {
      char text[8];
      std::snprintf(text, sizeof text, "%s%02X", out.empty() ? "" : " ", vk);
      out += text;
    }
    return out;
  }
  std::atomic<int> seen{0};
  std::set<uint32_t> held;  // UI thread
};

// Runs the event loop for `time`.
void Pump(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

struct UnplugCase {
  const char* label;
  RecordType type;  // F5's record
  std::vector<MacroStep> steps;
  const char* typed;      // evdev events on the keyboard before it goes: "+42" down, "-42" up
  const char* cloneHeld;  // keys the clone holds then (evdev codes)
  const char* ownHeld;    // keys keyloom's own virtual keyboard holds then
  // Pressed just before the keyboard goes, while the UI thread does not
  // answer: the hook waits for that press's verdict as the keyboard goes.
  const char* whileGoing;
};
std::ostream& operator<<(std::ostream& out, const UnplugCase& c) { return out << c.label; }

class UnplugWhileHeld : public testing::TestWithParam<UnplugCase> {};

TEST_P(UnplugWhileHeld, NothingStaysHeld_NeitherOnTheKeyboardsBehalfNorOnKeyloomsOwn) {
  const UnplugCase& c = GetParam();
  auto keyboard = std::make_unique<TestKeyboard>(SampleTestKeyboard());
  ASSERT_TRUE(keyboard->Ok());

  HeldKeysListener chain;
  AssignedF5 f5(c.type, c.steps, &chain);
  ASSERT_TRUE(f5.Ok());
  NodeReader clone(CloneNodeOf(*keyboard));
  ASSERT_TRUE(clone.Ok());
  NodeReader own(OwnKeyboardNode());
  ASSERT_TRUE(own.Ok());

  ASSERT_GE(TypeOneAtATime(*keyboard, c.typed, chain.seen), 0);
  // What is held when the keyboard goes, by the kernel's key state.
  PumpUntil([&] { return clone.HeldKeys() == c.cloneHeld && own.HeldKeys() == c.ownHeld; }, 5s);
  ASSERT_EQ(clone.HeldKeys(), c.cloneHeld);
  ASSERT_EQ(own.HeldKeys(), c.ownHeld);

  std::istringstream presses(c.whileGoing);
  std::string token;
  while (presses >> token) keyboard->Key(std::stoi(token.substr(1)), 1);
  if (*c.whileGoing) std::this_thread::sleep_for(100ms);  // well within the hook's 300 ms
  keyboard.reset();
  // The clone goes with its keyboard, and with it whatever it held.
  EXPECT_TRUE(PumpUntil([&] { return f5.Source().GrabbedCount() == 0 && NodesNamed(kName).empty(); }, 5s));
  // Whatever keyloom still does for the keys (a macro playing on) ends, and
  // then nothing it pressed is held anywhere.
  EXPECT_TRUE(PumpUntil([&] { return f5.Assignments().Queue().IsEmpty(); }, 10s));
  Pump(300ms);
  EXPECT_EQ(own.HeldKeys(), "");
  for (const std::string& node : NodesNamed(kName)) EXPECT_EQ(NodeReader(node).HeldKeys(), "") << node;
  // The hook chain saw every key it saw go down come up again.
  EXPECT_EQ(chain.Held(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EvdevHook, UnplugWhileHeld,
    testing::Values(
        // Shift and A held on the keyboard, passed on through the clone.
        UnplugCase{"KeysHeldOnTheKeyboard", RecordType::SingleKey, {MacroStep{vk::B, StepState::Down, 0, {}}},
                   "+42 +30", "30 42", "", ""},
        // F5 is assigned B, held while F5 is; A held beside it.
        UnplugCase{"AssignedKeyHeld_ItsTargetOnTheClone", RecordType::SingleKey,
                   {MacroStep{vk::B, StepState::Down, 0, {}}}, "+30 +63", "30 48", "", ""},
        // The target is a key the keyboard lacks: keyloom's own virtual
        // keyboard holds it while F5 is held.
        UnplugCase{"AssignedKeyHeld_ItsTargetOnKeyloomsOwnKeyboard", RecordType::SingleKey,
                   {MacroStep{vk::BrowserSearch, StepState::Down, 0, {}}}, "+63", "", "217", ""},
        // A macro holds left Ctrl for two seconds; the keyboard goes meanwhile.
        UnplugCase{"MacroHoldingAKey", RecordType::Macro,
                   {MacroStep{vk::LeftCtrl, StepState::Down, 2000, {}}, MacroStep{vk::LeftCtrl, StepState::Up, 0, {}}},
                   "+63 -63", "29", "", ""},
        // The same with a key only keyloom's own keyboard has.
        UnplugCase{"MacroHoldingAKeyOnKeyloomsOwnKeyboard", RecordType::Macro,
                   {MacroStep{vk::BrowserSearch, StepState::Down, 2000, {}},
                    MacroStep{vk::BrowserSearch, StepState::Up, 0, {}}},
                   "+63 -63", "", "217", ""},
        // The hook is busy with a press when the keyboard goes, so it cannot
        // read the releases the kernel sends as the device goes.
        UnplugCase{"KeysHeldOnTheKeyboard_WhileAPressAwaitsItsVerdict", RecordType::SingleKey,
                   {MacroStep{vk::B, StepState::Down, 0, {}}}, "+42", "42", "", "+30"},
        UnplugCase{"AssignedKeyHeld_ItsTargetOnKeyloomsOwnKeyboard_WhileAPressAwaitsItsVerdict",
                   RecordType::SingleKey, {MacroStep{vk::BrowserSearch, StepState::Down, 0, {}}}, "+63", "", "217",
                   "+30"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace keyloom::kernel_test
