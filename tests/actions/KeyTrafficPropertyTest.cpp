// Whatever the user types, over whatever assignments, with another profile's
// assignments coming into force now and then: once every physical key is up
// again and playback has drained, no key that keyloom pressed is still down,
// and each physical key's press, auto-repeats and release shared one fate
// (all swallowed or all passed on), across a switch too.
//
// The traffic is generated from a seed; a failure prints the seed, the
// records and the traffic. KEYLOOM_TRAFFIC_SEED=<seed> runs that one case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AssignmentFixture.h"
#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kCalcCode = 10001;
constexpr uint32_t kMissingActionCode = 10002;

// A worker that never waits: each sleep moves its clock to the deadline.
class InstantSleeper : public ISimpleThread {
 public:
  void Lock() override {}
  void Unlock() override {}
  bool SleepInterruptible(uint32_t ms) override { return SleepUntilInterruptible(now + std::chrono::milliseconds(ms)); }
  bool SleepUntilInterruptible(Clock::time_point deadline) override {
    now = std::max(now, deadline);
    return true;
  }
  void PulseStopEvent() override {}
  void Wake() override {}
  Clock::time_point now{std::chrono::hours(1)};
};

// An editor that records or shows its single-key page the whole time.
class SwallowingEditor : public IKeyCapture {
 public:
  int OnHookEvent(int*, uint32_t*, platform::KBDLLHOOKSTRUCT*) override { return 1; }
  KeyCapture Capture() const override { return KeyCapture::Record; }
};

// The physical keys the user presses, in key-traffic notation, with their
// key codes.
struct PhysicalKey {
  const char* token;
  int32_t code;
};
constexpr PhysicalKey kPhysicalKeys[] = {
    {"F5", vk::F5},
    {"F6", vk::F6},
    {"F7", vk::F7},
    {"F8", vk::F8},
    {"A", vk::A},
    {"Enter", vk::Enter},
    {"Enter:x", vk::Enter | vk::kExtended},
    {"CtrlRight:x", vk::RightCtrl | vk::kExtended},
    {"Shift", vk::Shift},
};
// Keys an assignment sends: plain, extended, modifiers, Windows and media keys.
constexpr uint32_t kTargets[] = {vk::B,
                                 vk::C,
                                 vk::Enter,
                                 vk::Enter | vk::kExtended,
                                 vk::LeftShift,
                                 vk::RightCtrl | vk::kExtended,
                                 vk::Insert | vk::kExtended,
                                 vk::LeftWin | vk::kExtended,
                                 vk::LeftWin,
                                 vk::VolumeUp,
                                 vk::Ctrl};

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }
  uint32_t Target() { return kTargets[Pick(static_cast<int>(std::size(kTargets)))]; }

  // What recording a few keys from a real keyboard gives: every key pressed
  // is released later, in any interleaving, with small delays.
  std::vector<MacroStep> RecordedSteps() {
    std::vector<MacroStep> steps;
    std::vector<uint32_t> down;
    const int events = 2 * (1 + Pick(3));
    while (static_cast<int>(steps.size()) < events || !down.empty()) {
      const uint32_t delay = static_cast<uint32_t>(Pick(4));
      if (!down.empty() && (Chance(50) || static_cast<int>(steps.size()) >= events)) {
        const int i = Pick(static_cast<int>(down.size()));
        steps.push_back(Up(down[i], delay));
        down.erase(down.begin() + i);
      } else if (Chance(5)) {
        steps.push_back(Down(LOCK_WORKSTATION_CODE, delay));
      } else {
        // The recorder keeps the virtual-key code alone.
        const uint32_t key = Target() & 0xFF;
        if (std::find(down.begin(), down.end(), key) != down.end()) continue;
        steps.push_back(Down(key, delay));
        down.push_back(key);
      }
    }
    return steps;
  }

  KeyRecord Assignment(int32_t code) {
    KeyRecord record;
    record.code = code;
    record.type = static_cast<RecordType>(Pick(5));  // 4: a type keyloom does not know
    switch (record.type) {
      case RecordType::Macro:
        record.steps = RecordedSteps();
        record.repeat = Pick(4);
        record.mode = Chance(50) ? 1 : 0;
        break;
      case RecordType::SingleKey:
        if (!Chance(10)) record.steps = {Down(Target())};
        break;
      case RecordType::ProgramOrMedia:
        record.steps = {Down(Chance(60) ? Target() : Chance(70) ? kCalcCode : kMissingActionCode)};
        break;
      case RecordType::Combination: {
        // As assigning a config.xml combination builds it: releases, then presses.
        std::vector<uint32_t> keys;
        for (int i = 0, n = 1 + Pick(3); i < n; ++i) keys.push_back(Target() & 0xFF);
        for (uint32_t key : keys) record.steps.push_back(Up(key, 1 + static_cast<uint32_t>(Pick(2))));
        for (uint32_t key : keys) record.steps.push_back(Down(key, static_cast<uint32_t>(Pick(2))));
        break;
      }
      default:
        record.steps = {Down(Target())};
        break;
    }
    return record;
  }

  // Key traffic with the worker playing, the keyboard going and coming back
  // and the editor opening and closing in between; ends with every key up.
  std::string Traffic() {
    std::vector<std::string> tokens;
    std::vector<int> held;  // indexes into kPhysicalKeys
    // Keys whose press the hook source passed on without the procedure's
    // say (too slow to answer): every event of them until the release
    // carries kPassedOnFlag.
    std::vector<int> late;
    bool editing = false;
    const auto flags = [&](int key) {
      std::string text = kPhysicalKeys[key].token;
      const bool hasFlags = text.find(':') != std::string::npos;
      std::string extra;
      if (Chance(10)) extra += 's';
      if (Chance(5)) extra += 'r';
      if (std::find(late.begin(), late.end(), key) != late.end()) extra += 'p';
      if (!extra.empty()) text += (hasFlags ? "" : ":") + extra;
      return text;
    };
    const auto release = [&](size_t i) {
      tokens.push_back("-" + flags(held[i]));
      late.erase(std::remove(late.begin(), late.end(), held[i]), late.end());
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (int step = 0, steps = 10 + Pick(50); step < steps; ++step) {
      const int what = Pick(100);
      if (what < 40 || (what < 70 && held.empty())) {
        const int key = Pick(static_cast<int>(std::size(kPhysicalKeys)));
        if (std::find(held.begin(), held.end(), key) == held.end()) {
          held.push_back(key);
          if (Chance(5)) late.push_back(key);
        }
        tokens.push_back("+" + flags(key));  // a repeat when held already
      } else if (what < 70) {
        release(static_cast<size_t>(Pick(static_cast<int>(held.size()))));
      } else if (what < 74) {
        const int key = Pick(static_cast<int>(std::size(kPhysicalKeys)));
        if (std::find(held.begin(), held.end(), key) == held.end()) tokens.push_back("-" + flags(key));
      } else if (what < 88) {
        for (int i = Pick(4); i >= 0; --i) tokens.push_back("play");
      } else if (what < 91) {
        tokens.push_back(Chance(50) ? "unplug" : "plug");
      } else if (what < 95) {
        tokens.push_back("switch");
      } else if (what < 98) {
        tokens.push_back(editing ? "close" : "edit");
        editing = !editing;
      } else {
        tokens.push_back("~" + std::string(kPhysicalKeys[Pick(static_cast<int>(std::size(kPhysicalKeys)))].token));
      }
    }
    while (!held.empty()) {
      if (Chance(20)) tokens.push_back("play");
      release(static_cast<size_t>(Pick(static_cast<int>(held.size()))));
    }
    std::string text;
    for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
    return text;
  }

 private:
  std::mt19937 rng_;
};

std::string Describe(const std::vector<KeyRecord>& records) {
  std::ostringstream out;
  for (const KeyRecord& record : records) {
    out << "  key 0x" << std::hex << record.code << std::dec << " type " << static_cast<int32_t>(record.type) << " repeat " << record.repeat
        << " mode " << record.mode << ":";
    for (const MacroStep& step : record.steps) {
      out << ' ' << (step.state == StepState::Up ? '-' : '+') << "0x" << std::hex << step.code << std::dec << '/' << step.delay;
    }
    out << '\n';
  }
  return out.str();
}

// The verdicts on one physical key from its press to its release differ:
// the first event that broke the rule, or empty. (An event the hook source
// passed on is answered 0, as its press was.)
std::string MixedFate(const std::vector<platform::ScriptedHookSource::Delivered>& history) {
  std::map<uint32_t, bool> pressSwallowed;  // by key code, while held
  for (const auto& delivered : history) {
    const platform::KBDLLHOOKSTRUCT& event = delivered.event;
    const uint32_t key = (event.vkCode & 0xFF) | ((event.flags & platform::kLlkhfExtended) ? vk::kExtended : 0);
    const bool down = IsKeyDownMessage(delivered.message);
    const bool up = IsKeyUpMessage(delivered.message);
    if (!down && !up) continue;
    platform::KeyTrafficItem item{-1, delivered.message, event};
    auto it = pressSwallowed.find(key);
    if (it == pressSwallowed.end()) {
      if (down) pressSwallowed[key] = delivered.swallowed;
      continue;
    }
    if (it->second != delivered.swallowed) {
      return platform::FormatKeyTrafficItem(item) + (delivered.swallowed ? " swallowed" : " passed") +
             " after its press was " + (it->second ? "swallowed" : "passed");
    }
    if (up) pressSwallowed.erase(it);
  }
  return {};
}

// Runs one generated case; empty when it held, else what went wrong. The
// queue is played on this thread between the events, without waiting, or
// with `worker` by the worker thread, in real time, racing the hook.
std::string RunCase(uint32_t seed, bool worker = false) {
  Generator generate(seed);
  InstantSleeper sleeper;
  AssignmentFixture f(worker ? KeyAssignments::Now() : KeyAssignments::Now([&sleeper] { return sleeper.now; }));
  SwallowingEditor editor;
  if (worker) {
    f.StartWorker();
  } else {
    f.player = &sleeper;
  }
  f.editor = &editor;
  f.config.functionKeys.push_back({L"Calculator", L"/usr/bin/calc", L"", kCalcCode});
  // Two profiles' assignments: the first in force, the other a switch away.
  std::vector<KeyRecord> other;
  for (std::vector<KeyRecord>* profile : {&f.records.records, &other}) {
    for (const PhysicalKey& key : kPhysicalKeys) {
      if (generate.Chance(30)) continue;
      profile->push_back(generate.Assignment(key.code));
      if (generate.Chance(15)) profile->push_back(generate.Assignment(key.code));  // a later record for the same key
    }
  }
  const std::vector<KeyRecord> first = f.records.records;
  const std::vector<KeyRecord> second = other;
  f.onSwitch = [&f, &other] {
    std::swap(f.records.records, other);
    f.assignments->TakeNewAssignments();
  };
  const std::string traffic = generate.Traffic();

  f.Drive(traffic);
  f.PlayAll();

  std::string failure;
  const std::vector<uint32_t> held = f.injector.HeldKeys();
  if (!held.empty()) {
    failure += "left held:";
    for (uint32_t key : held) failure += " " + platform::KeyTrafficName(key & 0xFF) + ((key & vk::kExtended) ? ":x" : "");
    failure += "\n";
  }
  if (!f.assignments->Queue().IsEmpty()) failure += "playback did not drain\n";
  if (const std::string mixed = MixedFate(f.source.History()); !mixed.empty())
    failure += "one key, two fates: " + mixed + "\n";
  if (failure.empty()) return {};
  return failure + (worker ? "with the worker, " : "") + "seed " + std::to_string(seed) + "\nrecords:\n" + Describe(first) +
         "the other profile's:\n" + Describe(second) + "traffic: " + traffic + "\ninjected: " + f.Injected() + "\n";
}

// The same with the worker playing by itself while the hook cancels and
// appends: fewer cases, as they take real time.
TEST(KeyTrafficProperty, NothingStaysHeld_WithTheWorkerPlayingAlongside) {
  int failures = 0;
  for (uint32_t seed = 1; seed <= 150 && failures < 3; ++seed) {
    const std::string failure = RunCase(seed, true);
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << failure;
    }
  }
}

TEST(KeyTrafficProperty, NothingKeyloomPressedStaysHeld_AndEachKeyHasOneFate) {
  if (const char* only = std::getenv("KEYLOOM_TRAFFIC_SEED")) {
    const std::string failure = RunCase(static_cast<uint32_t>(std::strtoul(only, nullptr, 10)));
    EXPECT_TRUE(failure.empty()) << failure;
    return;
  }
  int failures = 0;
  for (uint32_t seed = 1; seed <= 20000 && failures < 3; ++seed) {
    const std::string failure = RunCase(seed);
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << failure;
    }
  }
}

}  // namespace
}  // namespace keyloom
