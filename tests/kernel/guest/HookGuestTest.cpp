// The evdev hook source against the real kernel: a uinput keyboard with the
// configured ids is grabbed, its keys reach the hook procedure as low-level
// records, and what the procedure does not swallow comes out of the clone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <string>
#include <thread>
#include <vector>

#include "kernel/guest/AssignedF5.h"
#include "kernel/guest/VirtualInput.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"
#include "platform/VirtualKeys.h"
#include "platform/linux/EvdevHookSource.h"

namespace keyloom::kernel_test {
namespace {

using namespace std::chrono_literals;
using platform::KBDLLHOOKSTRUCT;
using platform::linux_input::EvdevHookSource;

const std::string kName = SampleTestKeyboard().identity.name;

std::string Format(uint32_t message, const KBDLLHOOKSTRUCT& e) {
  const char* m = message == platform::kWmKeyDown      ? "DOWN"
                  : message == platform::kWmKeyUp      ? "UP"
                  : message == platform::kWmSysKeyDown ? "SYSDOWN"
                  : message == platform::kWmSysKeyUp   ? "SYSUP"
                                                       : "?";
  char text[64];
  std::snprintf(text, sizeof text, "%s %02X %02X", m, e.vkCode, e.scanCode);
  std::string out = text;
  if (e.flags & platform::kLlkhfExtended) out += " ext";
  if (e.flags & platform::kLlkhfAltDown) out += " alt";
  if (e.flags & platform::kLlkhfUp) out += " up";
  if (e.flags & platform::kLlkhfInjected) out += " injected";
  if (e.flags & platform::kPassedOnFlag) out += " passed";
  return out;
}

class EvdevHook : public testing::Test {
 protected:
  // Installs the hook; `swallow` picks the virtual keys to consume.
  void Install(std::function<bool(uint32_t vk)> swallow = {}) {
    source_ = std::make_unique<EvdevHookSource>(kSampleVid, kSamplePid);
    ASSERT_TRUE(source_->Install(
        platform::kWhKeyboardLl,
        [this, swallow](int, uint32_t message, KBDLLHOOKSTRUCT* event) -> intptr_t {
          std::lock_guard lock(seenMutex_);
          seen_.push_back(Format(message, *event));
          return swallow && swallow(event->vkCode) ? 1 : 0;
        }));
  }

  // The clone's node: the other node with the test keyboard's name.
  std::string CloneNode(const TestKeyboard& keyboard) {
    for (const std::string& node : NodesNamed(kName)) {
      if (node != keyboard.Node()) return node;
    }
    return {};
  }

  bool WaitSeen(size_t count) {
    return PumpUntil([&] { return Seen().size() >= count; }, 5s);
  }
  // What the procedure saw, on the reader's thread.
  std::vector<std::string> Seen() {
    std::lock_guard lock(seenMutex_);
    return seen_;
  }
  void ClearSeen() {
    std::lock_guard lock(seenMutex_);
    seen_.clear();
  }

  std::unique_ptr<EvdevHookSource> source_;
  std::mutex seenMutex_;
  std::vector<std::string> seen_;
};

TEST_F(EvdevHook, ConfiguredKeyboard_IsGrabbed_OtherKeyboardIsNot) {
  TestKeyboard keyboard(SampleTestKeyboard());
  TestKeyboard other(Renamed(SampleTestKeyboard(), "another keyboard", 0x1111, kSamplePid));
  ASSERT_TRUE(keyboard.Ok() && other.Ok());
  Install();
  EXPECT_EQ(source_->GrabbedCount(), 1);
  // Grabbed: a second reader of the real node sees nothing.
  NodeReader direct(keyboard.Node());
  keyboard.Tap(KEY_A);
  ASSERT_TRUE(WaitSeen(2));
  EXPECT_EQ(direct.KeysUntilQuiet(100ms), "");
}

TEST_F(EvdevHook, KeyEvents_ArriveAsLowLevelRecords) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  keyboard.Tap(KEY_A);
  keyboard.Tap(KEY_RIGHT);      // extended
  keyboard.Key(KEY_LEFTALT, 1);  // Alt+Tab: system keys
  keyboard.Tap(KEY_TAB);
  keyboard.Key(KEY_LEFTALT, 0);
  keyboard.Key(KEY_B, 1);
  keyboard.Key(KEY_B, 2);        // auto-repeat
  keyboard.Key(KEY_B, 0);
  keyboard.Tap(KEY_KPENTER);
  ASSERT_TRUE(WaitSeen(13));
  EXPECT_EQ(Seen(), (std::vector<std::string>{
                       "DOWN 41 1E", "UP 41 1E up", "DOWN 27 4D ext", "UP 27 4D ext up",
                       "SYSDOWN A4 38 alt", "SYSDOWN 09 0F alt", "SYSUP 09 0F alt up",
                       "UP A4 38 up", "DOWN 42 30", "DOWN 42 30", "UP 42 30 up",
                       "DOWN 0D 1C ext", "UP 0D 1C ext up"}));
}

TEST_F(EvdevHook, UnswallowedKeys_LeaveThroughTheClone_SwallowedOnesDoNot) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install([](uint32_t code) { return code == vk::B; });
  NodeReader clone(CloneNode(keyboard));
  ASSERT_TRUE(clone.Ok());
  keyboard.Tap(KEY_A);
  keyboard.Tap(KEY_B);
  keyboard.Key(KEY_C, 1);
  keyboard.Key(KEY_C, 2);
  keyboard.Key(KEY_C, 0);
  keyboard.Key(KEY_LEFTALT, 1);
  keyboard.Tap(KEY_F4);
  keyboard.Key(KEY_LEFTALT, 0);
  ASSERT_TRUE(WaitSeen(11));
  EXPECT_EQ(clone.KeysUntilQuiet(300ms), "+30 -30 +46 +46r -46 +56 +62 -62 -56");
}

TEST_F(EvdevHook, LedsSetOnTheClone_ReachTheRealKeyboard) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  NodeReader clone(CloneNode(keyboard));
  ASSERT_TRUE(clone.Ok());
  ASSERT_TRUE(clone.Write(EV_LED, LED_CAPSL, 1));
  const input_event led = keyboard.NextLed(2s);
  EXPECT_EQ(led.code, LED_CAPSL);
  EXPECT_EQ(led.value, 1);
}

TEST_F(EvdevHook, EveryInterfaceOfTheKeyboard_IsGrabbed) {
  TestKeyboard first(SampleTestKeyboard());
  TestKeyboard second(Renamed(SampleTestKeyboard(), kName + " consumer control", kSampleVid, kSamplePid));
  ASSERT_TRUE(first.Ok() && second.Ok());
  Install();
  EXPECT_EQ(source_->GrabbedCount(), 2);
  first.Tap(KEY_A);
  second.Tap(KEY_VOLUMEUP);
  // One key state for the whole keyboard: Alt on one interface makes a key
  // of the other a system key.
  first.Key(KEY_LEFTALT, 1);
  ASSERT_TRUE(WaitSeen(5));
  second.Tap(KEY_VOLUMEUP);
  ASSERT_TRUE(WaitSeen(7));
  first.Key(KEY_LEFTALT, 0);
  ASSERT_TRUE(WaitSeen(8));
  EXPECT_EQ(Seen(), (std::vector<std::string>{
                       "DOWN 41 1E", "UP 41 1E up", "DOWN AF 30 ext", "UP AF 30 ext up",
                       "SYSDOWN A4 38 alt", "SYSDOWN AF 30 ext alt", "SYSUP AF 30 ext alt up",
                       "UP A4 38 up"}));
}

TEST_F(EvdevHook, Keypad_FollowsNumLockSetOnTheClone) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  NodeReader clone(CloneNode(keyboard));
  ASSERT_TRUE(clone.Ok());
  keyboard.Tap(KEY_KP7);  // NumLock off: Home, not extended
  ASSERT_TRUE(WaitSeen(2));
  ASSERT_TRUE(clone.Write(EV_LED, LED_NUML, 1));
  ASSERT_EQ(keyboard.NextLed(2s).code, LED_NUML);
  keyboard.Tap(KEY_KP7);  // NumLock on: keypad 7
  ASSERT_TRUE(WaitSeen(4));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"DOWN 24 47", "UP 24 47 up", "DOWN 67 47",
                                             "UP 67 47 up"}));
}

TEST_F(EvdevHook, Hotplug_TakesArrivingKeyboard_AndLetsGoWhenItVanishes) {
  Install();
  EXPECT_EQ(source_->GrabbedCount(), 0);
  auto keyboard = std::make_unique<TestKeyboard>(SampleTestKeyboard());
  ASSERT_TRUE(keyboard->Ok());
  EXPECT_TRUE(PumpUntil([&] { return source_->GrabbedCount() == 1; }, 5s));
  keyboard->Tap(KEY_Z);
  ASSERT_TRUE(WaitSeen(2));
  keyboard.reset();
  EXPECT_TRUE(PumpUntil([&] { return source_->GrabbedCount() == 0; }, 5s));
}

TEST_F(EvdevHook, Uninstall_LetsGoOfTheKeyboard) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  ASSERT_EQ(NodesNamed(kName).size(), 2u);  // the keyboard and its clone
  EXPECT_TRUE(source_->Uninstall());
  EXPECT_FALSE(source_->Uninstall());
  EXPECT_EQ(source_->GrabbedCount(), 0);
  EXPECT_TRUE(PumpUntil([&] { return NodesNamed(kName).size() == 1; }, 5s));
  NodeReader direct(keyboard.Node());
  keyboard.Tap(KEY_A);
  EXPECT_EQ(direct.KeysUntilQuiet(300ms), "+30 -30");
  EXPECT_TRUE(Seen().empty());
}

// Start-up installs the hook before it looks for a running instance, so a
// second keyloom briefly hooks too: it must not take the first one's clone.
TEST_F(EvdevHook, SecondHook_TakesNeitherTheGrabbedKeyboardNorTheFirstHooksClone) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  ASSERT_EQ(source_->GrabbedCount(), 1);
  int secondSeen = 0;
  EvdevHookSource second(kSampleVid, kSamplePid);
  ASSERT_TRUE(second.Install(platform::kWhKeyboardLl, [&](int, uint32_t, KBDLLHOOKSTRUCT*) -> intptr_t {
    ++secondSeen;
    return 1;
  }));
  EXPECT_EQ(second.GrabbedCount(), 0);
  EXPECT_EQ(NodesNamed(kName).size(), 2u);  // no clone of the clone
  NodeReader clone(CloneNode(keyboard));
  keyboard.Tap(KEY_A);
  ASSERT_TRUE(WaitSeen(2));
  EXPECT_EQ(clone.KeysUntilQuiet(300ms), "+30 -30");
  EXPECT_EQ(secondSeen, 0);
}

// Injected through the clone while the hook holds the keyboard (or through
// keyloom's own virtual keyboard without one): the desktop gets them, the
// hook never does.
TEST_F(EvdevHook, KeysInjectedByKeyloom_NeverReachTheHook) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install();
  NodeReader clone(CloneNode(keyboard));
  ASSERT_TRUE(clone.Ok());
  using platform::IKeyboardHookSource;
  for (IKeyboardHookSource* hook : {static_cast<IKeyboardHookSource*>(source_.get()),
                                    static_cast<IKeyboardHookSource*>(nullptr)}) {
    ClearSeen();
    auto injector = platform::CreateKeyInjector(hook);
    ASSERT_NE(injector, nullptr);
    injector->KeybdEvent(vk::A, 0x1E, 0, platform::kKeyloomExtraInfo);
    injector->KeybdEvent(vk::A, 0x1E, platform::kKeyEventFKeyUp, platform::kKeyloomExtraInfo);
    keyboard.Tap(KEY_B);  // a real key after them, as a marker
    ASSERT_TRUE(WaitSeen(2));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"DOWN 42 30", "UP 42 30 up"}));
    EXPECT_EQ(clone.KeysUntilQuiet(300ms), hook ? "+30 -30 +48 -48" : "+48 -48");
  }
}

// Nothing here runs an event loop: the reader asks the procedure itself, so
// every key gets the procedure's verdict at once, whatever the UI thread does.
TEST_F(EvdevHook, WithoutAnyEventLoop_EveryKeyGetsTheProceduresVerdict_InOrder) {
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  Install([](uint32_t code) { return code == vk::W; });
  NodeReader clone(CloneNode(keyboard));
  ASSERT_TRUE(clone.Ok());
  keyboard.Tap(KEY_Q);
  keyboard.Tap(KEY_W);
  keyboard.Tap(KEY_E);
  EXPECT_EQ(clone.KeysUntilQuiet(500ms), "+16 -16 +18 -18");
  EXPECT_EQ(Seen(), (std::vector<std::string>{"DOWN 51 10", "UP 51 10 up", "DOWN 57 11", "UP 57 11 up",
                                              "DOWN 45 12", "UP 45 12 up"}));
}

// Not a pass/fail check: prints the hook's pass-through latency for
// docs/performance.md. An unassigned key goes through the whole chain (the
// evdev hook, the hook chain, the key assignments with F5 assigned) and out
// of the clone; the time runs from just before the key is written to the
// kernel's stamp on the clone's event, so the test's own reading is not
// counted. The test's main thread, which stands for the UI thread, stays
// away from any event loop the whole time. "busy" adds a busy loop at
// normal priority beside it; the typist then runs at the reader's real-time
// priority, so that only the hook's own waiting is measured.
class PassThrough : public testing::TestWithParam<bool> {};

TEST_P(PassThrough, LatencyIsMeasured) {
  const bool busy = GetParam();
  TestKeyboard keyboard(SampleTestKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  CountingListener counter;
  AssignedF5 f5(RecordType::SingleKey, {MacroStep{vk::B, StepState::Down, 0, {}}}, &counter);
  ASSERT_TRUE(f5.Ok());
  NodeReader clone(CloneNodeOf(keyboard));
  ASSERT_TRUE(clone.Ok());

  std::atomic<bool> stop{false};
  std::thread spinner;
  if (busy) {
    spinner = std::thread([&] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  }
  constexpr int kKeys = 1000;
  std::vector<double> micros;
  std::thread typist([&] {
    if (busy) {
      sched_param param{};
      param.sched_priority = 10;
      (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
    input_event event{};
    for (int i = 0; i < kKeys; ++i) {
      timespec before{};
      clock_gettime(CLOCK_REALTIME, &before);
      keyboard.Key(KEY_L, i % 2 == 0 ? 1 : 0);
      if (!clone.Next(EV_KEY, 2s, &event)) break;
      const double stamped = static_cast<double>(event.input_event_sec) * 1e6 + static_cast<double>(event.input_event_usec);
      micros.push_back(stamped - (static_cast<double>(before.tv_sec) * 1e6 + static_cast<double>(before.tv_nsec) / 1e3));
    }
  });
  typist.join();  // the "UI thread" waits here, without its loop
  stop = true;
  if (spinner.joinable()) spinner.join();
  ASSERT_EQ(micros.size(), static_cast<size_t>(kKeys));
  std::sort(micros.begin(), micros.end());
  std::printf("KEYLOOM-METRIC hook-pass-through load=%s keys=%d p50_us=%.0f p99_us=%.0f max_us=%.0f\n",
              busy ? "busy" : "idle", kKeys, micros[kKeys / 2], micros[kKeys * 99 / 100], micros.back());
  EXPECT_EQ(counter.seen, kKeys);
}

INSTANTIATE_TEST_SUITE_P(EvdevHook, PassThrough, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Busy" : "Idle"); });

}  // namespace
}  // namespace keyloom::kernel_test
