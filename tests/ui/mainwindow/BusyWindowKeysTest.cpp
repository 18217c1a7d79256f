// Keys do not wait for the window. The main window over the virtual
// keyboard, its hook on the hook's own thread: while the UI thread is stuck
// in a handler for seconds, every key still gets the fate its assignment
// gives it, and what the assignment sends reaches the keyboard log, before
// the handler returns.
#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "macros/KeyboardHook.h"
#include "platform/VirtualKeys.h"
#include "platform/virtual/VirtualHookSource.h"
#include "platform/virtual/VirtualKeyInjector.h"
#include "ui/mainwindow/MainWindowFixture.h"

namespace keyloom {
namespace {

using namespace std::chrono_literals;

MacroStep Down(uint32_t code, uint32_t delay = 0) { return {code, StepState::Down, delay, {}}; }
MacroStep Up(uint32_t code, uint32_t delay = 0) { return {code, StepState::Up, delay, {}}; }

KeyRecord Record(int32_t code, RecordType type, std::vector<MacroStep> steps, int32_t repeat = 0) {
  KeyRecord record;
  record.code = code;
  record.type = type;
  record.repeat = repeat;
  record.steps = std::move(steps);
  return record;
}

struct TypedKey {
  uint32_t code;
  bool down;
};

struct BusyCase {
  const char* label;
  std::vector<TypedKey> typed;
  // The log's key lines once everything has played: the typed keys' fates in
  // order, and the keys keyloom sent in order (a macro plays on the worker,
  // so its keys may come between the fate lines of the key that started it).
  std::vector<std::string> fates;
  std::vector<std::string> sent;
};

// The lines that do (or do not) end in "injected", in their order.
std::vector<std::string> Lines(const std::vector<std::string>& lines, bool injected) {
  std::vector<std::string> some;
  for (const std::string& line : lines) {
    if ((line.size() >= 8 && line.compare(line.size() - 8, 8, "injected") == 0) == injected) some.push_back(line);
  }
  return some;
}
std::ostream& operator<<(std::ostream& out, const BusyCase& c) { return out << c.label; }

class BusyWindowKeys : public test::MainWindowFixture, public ::testing::WithParamInterface<BusyCase> {
 protected:
  BusyWindowKeys() {
    KeyboardHook::Instance().Install(&hook_);
    injector_ = &injector_impl_;
  }
  ~BusyWindowKeys() override {
    dlg_.reset();
    KeyboardHook::Instance().Uninstall();
  }

  // The log's key lines without their times.
  std::vector<std::string> KeyLines() const {
    static const std::regex line(R"(\d+ (key .*))");
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    for (std::string text; std::getline(in, text);) {
      std::smatch match;
      if (std::regex_match(text, match, line)) lines.push_back(match[1]);
    }
    return lines;
  }

  platform::VirtualHookSource hook_{keyboard_};
  platform::VirtualKeyInjector injector_impl_{keyboard_};
};

TEST_P(BusyWindowKeys, KeysGetTheirFateAndTargetsWhileTheUiThreadIsStuck) {
  const BusyCase& c = GetParam();
  records_.records = {
      Record(vk::F5, RecordType::SingleKey, {Down(vk::B)}),
      Record(vk::F6, RecordType::Macro, {Down(vk::C, 5), Up(vk::C, 5)}, 2),
      Record(vk::F7, RecordType::ProgramOrMedia, {Down(vk::VolumeUp)}),
  };
  Create();
  Settle();
  ASSERT_TRUE(dlg_->device().IsOpen());
  ClearLog();

  // The typist types, then waits for the whole outcome in the log, while
  // the UI thread is held in a handler until it is done (at most 10 s).
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::vector<std::string> seen;
  bool uiWasStuck = false;
  std::atomic<bool> stuck{false};
  std::thread typist([&] {
    for (const TypedKey& key : c.typed) keyboard_.TypeKey(key.code, key.down);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    const auto complete = [&] {
      seen = KeyLines();
      return Lines(seen, false) == c.fates && Lines(seen, true) == c.sent;
    };
    while (!complete() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(2ms);
    }
    uiWasStuck = stuck;
    done.set_value();
  });
  QMetaObject::invokeMethod(
      dlg_.get(),
      [&] {
        stuck = true;
        finished.wait_for(10s);
        stuck = false;
      },
      Qt::QueuedConnection);
  QCoreApplication::processEvents();
  typist.join();

  EXPECT_EQ(Lines(seen, false), c.fates);
  EXPECT_EQ(Lines(seen, true), c.sent);
  EXPECT_TRUE(uiWasStuck) << "the outcome came only once the UI thread ran again";
  EXPECT_TRUE(hook_.WaitUntilDelivered(5s));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, BusyWindowKeys,
    ::testing::Values(
        BusyCase{"AnUnassignedKeyPasses",
                 {{vk::A, true}, {vk::A, false}},
                 {"key down 0x41 passed", "key up 0x41 passed"},
                 {}},
        BusyCase{"AKeyGivenAnotherSendsIt",
                 {{vk::F5, true}, {vk::F5, true}, {vk::F5, false}},
                 {"key down 0x74 swallowed", "key down 0x74 swallowed", "key up 0x74 swallowed"},
                 {"key down 0x42 injected", "key down 0x42 injected", "key up 0x42 injected"}},
        BusyCase{"AMacroKeyPlaysItsMacroTwice",
                 {{vk::F6, true}, {vk::F6, false}},
                 {"key down 0x75 swallowed", "key up 0x75 swallowed"},
                 {"key down 0x43 injected", "key up 0x43 injected", "key down 0x43 injected",
                  "key up 0x43 injected"}},
        BusyCase{"AMediaKeySendsItAndTheKeysAroundItPass",
                 {{vk::A, true}, {vk::F7, true}, {vk::F7, false}, {vk::A, false}},
                 {"key down 0x41 passed", "key down 0x76 swallowed", "key up 0x76 swallowed", "key up 0x41 passed"},
                 {"key down 0xaf injected", "key up 0xaf injected"}}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace keyloom
