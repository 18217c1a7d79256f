#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "actions/KeyAssignments.h"
#include "macros/KeyboardHook.h"
#include "platform/test/KeyTraffic.h"
#include "platform/test/RecordingInjector.h"
#include "platform/test/RecordingShell.h"
#include "platform/test/ScriptedHookSource.h"
#include "runtime/SimpleThread.h"

namespace keyloom {

// The macro editor's stand-in: while it captures (records, or shows the
// single-key page) it counts the events handed to it and consumes them, as
// the single-key page and the recorder do.
class CountingEditor : public IKeyCapture {
 public:
  int OnHookEvent(int*, uint32_t*, platform::KBDLLHOOKSTRUCT*) override {
    ++events;
    return 1;
  }
  KeyCapture Capture() const override { return captures ? KeyCapture::Record : KeyCapture::None; }
  bool captures = true;
  int events = 0;
};

// The main window's side of the hook, without the window: a KeyAssignments
// in the hook chain over test backends. The worker thread is started only by
// tests that want playback to run by itself; the others play the queue on
// the test thread with PlayAll.
class AssignmentFixture {
 public:
  explicit AssignmentFixture(KeyAssignments::Now now = nullptr) {
    source.SetTrafficErrorHandler([](const std::string& error) { ADD_FAILURE() << error; });
    hook.Install(&source);
    assignments = std::make_unique<KeyAssignments>(
        KeyAssignments::Services{records, library, config, [this] { return deviceOpen; }, &injector, &shell,
                                 thread},
        std::move(now));
    hook.AddListener(assignments.get());
  }
  ~AssignmentFixture() {
    thread.Stop();
    hook.RemoveListener(assignments.get());
  }

  KeyRecord& Assign(KeyRecord record) {
    records.records.push_back(std::move(record));
    return records.records.back();
  }

  // The window publishes whatever a test changed in the models before the
  // keys come.
  platform::ScriptedHookSource::FeedResult Feed(std::string_view traffic) {
    assignments->Publish();
    return source.Feed(traffic);
  }

  void StartWorker() {
    assignments->AttachTo(thread);
    thread.Start(nullptr);
    workerStarted_ = true;
  }

  // Plays the queue to its end on this thread, sleeping on `player` (null:
  // the fixture's thread, which sleeps for real). With the worker started,
  // waits (up to 10 s) for it to play the queue out instead.
  void PlayAll() {
    if (workerStarted_) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!assignments->Queue().IsEmpty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return;
    }
    for (int i = 0; i < 10000000 && !assignments->Queue().IsEmpty(); ++i) PlayOne();
  }
  // One step on this thread; with the worker started, a millisecond's wait
  // while it plays.
  void PlayOne() {
    if (workerStarted_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    assignments->PlayNextStep(player ? player : &thread, nullptr);
  }

  // Key traffic with the user's other doings between the events, one line:
  //   "+F5 -F5 play +F6 unplug -F6 play*"
  // play: the worker plays one step; play*: it plays the queue to its end
  // (with the worker started, a millisecond passes and it plays by itself);
  // unplug / plug: the keyboard goes and comes back (IsOpen turns false or
  // true); edit / close: a macro editor on its single-key page opens or
  // closes (`editor` then gets the hook's events); switch: another
  // profile comes into force (`onSwitch`). Any other token is key traffic.
  platform::ScriptedHookSource::FeedResult Drive(std::string_view scenario) {
    platform::ScriptedHookSource::FeedResult all;
    const auto add = [](std::string& to, const std::string& what) {
      if (!what.empty()) to += (to.empty() ? "" : " ") + what;
    };
    size_t pos = 0;
    while (pos < scenario.size()) {
      size_t end = scenario.find(' ', pos);
      if (end == std::string_view::npos) end = scenario.size();
      const std::string_view token = scenario.substr(pos, end - pos);
      pos = end + 1;
      if (token.empty()) continue;
      if (token == "play") {
        PlayOne();
      } else if (token == "play*") {
        PlayAll();
      } else if (token == "unplug" || token == "plug") {
        deviceOpen = token == "plug";
      } else if (token == "edit" || token == "close") {
        assignments->SetEditor(token == "edit" ? editor : nullptr);
      } else if (token == "switch") {
        if (onSwitch) onSwitch();
        else ADD_FAILURE() << "a switch with no onSwitch";
      } else {
        const platform::ScriptedHookSource::FeedResult result = Feed(token);
        add(all.passed, result.passed);
        add(all.swallowed, result.swallowed);
      }
    }
    return all;
  }

  std::string Injected() const { return platform::FormatInjected(injector.Events()); }

  // The waiting steps as key traffic, a delay after a slash: "-Ctrl/1".
  std::string Queued() const {
    std::string text;
    for (const MacroStep& step : assignments->Queue().Snapshot()) {
      if (!text.empty()) text += ' ';
      text += step.state == StepState::Up ? '-' : '+';
      text += step.code == LOCK_WORKSTATION_CODE ? "Lock" : platform::KeyTrafficName(step.code);
      if (step.delay != 0) text += "/" + std::to_string(step.delay);
    }
    return text;
  }

  bool deviceOpen = true;
  ISimpleThread* player = nullptr;
  IKeyCapture* editor = nullptr;
  std::function<void()> onSwitch;
  KeyRecordList records;
  MacroLibrary library;
  DeviceConfig config;
  platform::RecordingInjector injector;
  platform::RecordingShell shell;
  SimpleThread thread;
  platform::ScriptedHookSource source;
  KeyboardHook hook;
  std::unique_ptr<KeyAssignments> assignments;

 private:
  bool workerStarted_ = false;
};

inline MacroStep Down(uint32_t code, uint32_t delay = 0) { return {code, StepState::Down, delay, {}}; }
inline MacroStep Up(uint32_t code, uint32_t delay = 0) { return {code, StepState::Up, delay, {}}; }

}  // namespace keyloom
