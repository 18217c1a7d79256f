#include "platform/linux/LinuxShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace keyloom::platform::linux_input {
namespace {

using namespace std::chrono_literals;

TEST(LinuxShellTest, ExecutablePath_RunsItWithSplitArguments) {
  EXPECT_EQ(LinuxShell::LaunchCommand("/bin/sh", "-c \"exit 0\""),
            (std::vector<std::string>{"/bin/sh", "-c", "exit 0"}));
}

TEST(LinuxShellTest, ProgramNameOnPath_RunsIt) {
  EXPECT_EQ(LinuxShell::LaunchCommand("sh", ""), (std::vector<std::string>{"sh"}));
}

TEST(LinuxShellTest, DocumentFolderOrUrl_OpensWithDesktopHandler) {
  keyloom::test::TempDir dir;
  const std::string document = dir.path().string() + "/notes.txt";
  std::ofstream(document) << "x";
  EXPECT_EQ(LinuxShell::LaunchCommand(document, "-ignored"),
            (std::vector<std::string>{"xdg-open", document}));
  EXPECT_EQ(LinuxShell::LaunchCommand(dir.path().string(), ""),
            (std::vector<std::string>{"xdg-open", dir.path().string()}));
  EXPECT_EQ(LinuxShell::LaunchCommand("https://example.invalid/", ""),
            (std::vector<std::string>{"xdg-open", "https://example.invalid/"}));
}

TEST(LinuxShellTest, EmptyPath_LaunchesNothing) {
  EXPECT_TRUE(LinuxShell::LaunchCommand("", "").empty());
  LinuxShell shell;
  EXPECT_FALSE(shell.Open(L"", L""));
}

TEST(LinuxShellTest, Open_StartsProgramDetached_WithItsArguments) {
  keyloom::test::TempDir dir;
  const std::string marker = dir.path().string() + "/started";
  LinuxShell shell;
  const std::wstring command = L"-c \"echo $0 > " +
                               std::wstring(marker.begin(), marker.end()) + L"\" \"two words\"";
  ASSERT_TRUE(shell.Open(L"/bin/sh", command));
  std::string content;
  for (int i = 0; i < 500 && content.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(marker);
    std::getline(in, content);
  }
  EXPECT_EQ(content, "two words");
}

TEST(LinuxShellTest, Open_ReportsProgramThatCannotStart) {
  keyloom::test::TempDir dir;
  LinuxShell shell;
  EXPECT_FALSE(SpawnDetached({dir.path().string() + "/missing-program"}));
  EXPECT_FALSE(SpawnDetached({}));
  EXPECT_EQ(RunAndWait({dir.path().string() + "/missing-program"}), -1);
  EXPECT_EQ(RunAndWait({"/bin/sh", "-c", "exit 3"}), 3);
}

// The lock helper's own output, and its failures, must not reach keyloom's
// standard error as they are: a failure gives one line in keyloom's words,
// once, however often the session is locked.
struct LockFailureCase {
  const char* label;
  bool missingProgram;  // the helper does not exist, rather than failing
  bool started;         // what LockWorkStation answers
};
std::ostream& operator<<(std::ostream& out, const LockFailureCase& c) { return out << c.label; }

class LockFailure : public testing::TestWithParam<LockFailureCase> {};

TEST_P(LockFailure, IsReportedInOneLineOfKeyloomsOwn_OnlyOnce) {
  const LockFailureCase& c = GetParam();
  keyloom::test::TempDir dir;
  const std::vector<std::string> command =
      c.missingProgram ? std::vector<std::string>{dir.path().string() + "/missing-lock-helper"}
                       : std::vector<std::string>{"/bin/sh", "-c", "echo lock-helper-noise; echo lock-helper-noise >&2; exit 1"};
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    LinuxShell shell(command);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shell.LockWorkStation(), c.started);
    EXPECT_TRUE(shell.WaitForLockCommands(10s));
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("lock-helper-noise"), std::string::npos) << out;
  EXPECT_EQ(err.find("lock-helper-noise"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("keyloom: could not lock the session", 0), 0u) << err;
}

INSTANTIATE_TEST_SUITE_P(LinuxShellTest, LockFailure,
                         testing::Values(LockFailureCase{"HelperFails", false, true},
                                         LockFailureCase{"HelperMissing", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LinuxShellTest, LockWorkStation_ReturnsAtOnce_WhileTheHelperRuns) {
  keyloom::test::TempDir dir;
  const std::string marker = dir.path().string() + "/locked";
  LinuxShell shell({"/bin/sh", "-c", "sleep 2; echo done > " + marker});
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(shell.LockWorkStation());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(shell.WaitForLockCommands(10s));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // it succeeded: nothing to say
  EXPECT_TRUE(std::filesystem::exists(marker));  // the helper ran to its end
}

}  // namespace
}  // namespace keyloom::platform::linux_input
