// The lock step with the Linux shell: the session helper runs on its own
// while the macro goes on.
#include <gtest/gtest.h>

#include <chrono>

#include "actions/KeyAssignments.h"
#include "macros/KeyboardHook.h"
#include "platform/VirtualKeys.h"
#include "platform/linux/LinuxShell.h"
#include "platform/test/KeyTraffic.h"
#include "platform/test/RecordingInjector.h"
#include "platform/test/ScriptedHookSource.h"
#include "runtime/SimpleThread.h"

namespace keyloom {
namespace {

using namespace std::chrono_literals;

TEST(LockStep, TheNextKeyPlaysAtOnce_WhileASlowLockHelperRuns) {
  KeyRecordList records;
  MacroLibrary library;
  DeviceConfig config;
  SimpleThread thread;
  platform::RecordingInjector injector;
  platform::linux_input::LinuxShell shell({"/bin/sh", "-c", "sleep 3"});
  KeyRecord record;
  record.code = vk::F5;
  record.type = RecordType::Macro;
  record.repeat = 1;
  record.steps = {{LOCK_WORKSTATION_CODE, StepState::Down, 0, {}}, {'A', StepState::Down, 0, {}}, {'A', StepState::Up, 0, {}}};
  records.records = {record};
  KeyAssignments assignments({records, library, config, [] { return true; }, &injector, &shell, thread});
  assignments.Publish();
  platform::ScriptedHookSource source;
  KeyboardHook hook;
  hook.Install(&source);
  hook.AddListener(&assignments);

  EXPECT_EQ(source.Feed("+F5 -F5").swallowed, "+F5 -F5");
  const auto start = std::chrono::steady_clock::now();
  while (!assignments.Queue().IsEmpty()) assignments.PlayNextStep(&thread, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(platform::FormatInjected(injector.Events()), "+A -A");
  EXPECT_TRUE(shell.WaitForLockCommands(10s));
  hook.RemoveListener(&assignments);
}

}  // namespace
}  // namespace keyloom
