// The control pipe against what an unlucky or hostile user may put at its
// path or write into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/PrintableText.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "platform/virtual/VirtualKeyboardControl.h"
#include "support/TempDir.h"

namespace keyloom::platform {
namespace {

using namespace std::chrono_literals;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "platform_virtual_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

std::chrono::nanoseconds CpuTimeOfThisThread() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Runs the event loop for `duration` and returns the processor time this
// thread spent meanwhile; a notifier that fires for ever shows up here.
std::chrono::nanoseconds CpuTimeOfEventLoop(std::chrono::milliseconds duration) {
  const auto before = CpuTimeOfThisThread();
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
  return CpuTimeOfThisThread() - before;
}

bool RunEventLoopUntil(const std::function<bool()>& done) {
  QTimer tick;  // wakes the loop to look again
  tick.start(20);
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Writes into the pipe from a thread of its own (a full pipe blocks the
// writer until the control reads).
class PipeWriter {
 public:
  PipeWriter(const std::string& path, std::function<void(int fd)> write)
      : thread_([path, write = std::move(write)] {
          const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd < 0) return;
          write(fd);
          close(fd);
        }) {}
  ~PipeWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

struct RefusedPath {
  const char* name;
  // Puts something in `folder` and returns its path; empty when that
  // cannot be done here.
  std::function<std::string(const test::TempDir& folder)> make;
};
std::ostream& operator<<(std::ostream& out, const RefusedPath& c) { return out << c.name; }

class VirtualKeyboardControlRefuses : public ::testing::TestWithParam<RefusedPath> {};

TEST_P(VirtualKeyboardControlRefuses, AnythingButTheUsersOwnPrivatePipe_WithOneLineAndWithoutSpinning) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = GetParam().make(dir);
  if (path.empty()) GTEST_SKIP() << "cannot be set up here";
  struct stat before {};
  lstat(path.c_str(), &before);

  VirtualKeyboard keyboard;
  ::testing::internal::CaptureStderr();
  {
    VirtualKeyboardControl control(keyboard, path);
    // Checked before the event loop runs: a control that did take /dev/zero
    // would read it until memory runs out.
    ASSERT_FALSE(control.Listening());
    EXPECT_LT(CpuTimeOfEventLoop(300ms), 150ms);
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(errors), 1) << errors;
  EXPECT_NE(errors.find(path), std::string::npos) << errors;
  EXPECT_TRUE(keyboard.Plugged()) << "a command was taken from it";
  struct stat after {};
  lstat(path.c_str(), &after);
  EXPECT_EQ(after.st_mode, before.st_mode) << "what is at the path was changed";
  EXPECT_EQ(after.st_size, before.st_size);
}

std::string MakeFifo(const std::string& path, mode_t mode) {
  return mkfifo(path.c_str(), 0600) == 0 && chmod(path.c_str(), mode) == 0 ? path : "";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, VirtualKeyboardControlRefuses,
    ::testing::Values(
        RefusedPath{"RegularFile", [](const test::TempDir& dir) { return dir.Write("control", "unplug\n"); }},
        RefusedPath{"DeviceThatNeverEnds", [](const test::TempDir&) { return std::string("/dev/zero"); }},
        RefusedPath{"PipeEveryoneMayWriteTo",
                    [](const test::TempDir& dir) { return MakeFifo(dir.File("control"), 0666); }},
        RefusedPath{"PipeTheGroupMayRead",
                    [](const test::TempDir& dir) { return MakeFifo(dir.File("control"), 0640); }},
        RefusedPath{"PipeOfAnotherUser",
                    [](const test::TempDir& dir) {
                      // Only the superuser can give a pipe away.
                      const passwd* nobody = getpwnam("nobody");
                      const std::string path = dir.File("control");
                      const bool made = geteuid() == 0 && nobody && !MakeFifo(path, 0600).empty() &&
                                        chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
                      return made ? path : "";
                    }},
        RefusedPath{"LinkToAPrivatePipe",
                    [](const test::TempDir& dir) {
                      const std::string path = dir.File("control");
                      const std::string target = MakeFifo(dir.File("real"), 0600);
                      return !target.empty() && symlink(target.c_str(), path.c_str()) == 0 ? path : "";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualKeyboardControlPipe, IsMadePrivateWhenMissing) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = dir.File("control");
  const mode_t old = umask(0);  // even a permissive umask gives nobody else access
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, path);
  umask(old);
  ASSERT_TRUE(control.Listening());
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, geteuid());
}

TEST(VirtualKeyboardControlPipe, OverlongLine_IsDroppedWithOneShortLineAndTheNextCommandStillWorks) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = dir.File("control");
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, path);
  ASSERT_TRUE(control.Listening());
  ::testing::internal::CaptureStderr();
  {
    PipeWriter writer(path, [](int fd) { WriteAll(fd, "tap " + std::string(200000, 'A') + "\nunplug\n"); });
    EXPECT_TRUE(RunEventLoopUntil([&] { return !keyboard.Plugged(); }));
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(errors), 1) << errors.substr(0, 300);
  EXPECT_LT(errors.size(), 200u);
  EXPECT_NE(errors.find("tap AAAA"), std::string::npos) << errors.substr(0, 300);
}

// The writer helper a test program types with: it waits for the pipe while
// keyloom is starting, and what it writes is carried out as `echo` would.
TEST(VirtualKeyboardControlPipe, WriteToControlPipe_WaitsForThePipeAndTypesLikeEcho) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = dir.File("control");
  std::string why;
  EXPECT_FALSE(WriteToControlPipe(path, "unplug\n", 100, &why));
  EXPECT_NE(why.find("nobody serves"), std::string::npos) << why;
  VirtualKeyboard keyboard;
  bool written = false;
  std::thread writer([&] { written = WriteToControlPipe(path, "firmware 1.7\nunplug\n", 5000, &why); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  VirtualKeyboardControl control(keyboard, path);
  ASSERT_TRUE(control.Listening());
  EXPECT_TRUE(RunEventLoopUntil([&] { return !keyboard.Plugged(); }));
  writer.join();
  EXPECT_TRUE(written) << why;
  uint8_t reply[8] = {0x07, 0xF1};
  keyboard.Plug();
  EXPECT_TRUE(keyboard.AnswerGetFeature(VirtualKeyboard::kCommandInterface, reply, 8));
  EXPECT_EQ(reply[1], 1);
  EXPECT_EQ(reply[2], 7);
}

// The process's peak resident memory so far, in kilobytes.
long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// `cat /dev/zero > pipe`: 128 MB without a newline, then a command.
TEST(VirtualKeyboardControlPipe, EndlessInput_StaysSmallKeepsTheEventLoopTurningAndIsReportedOnce) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = dir.File("control");
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, path);
  ASSERT_TRUE(control.Listening());
  std::atomic<bool> streaming{true};
  int ticksWhileStreaming = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileStreaming += streaming ? 1 : 0; });
  ticker.start(20);
  const long peakBefore = PeakMemoryKb();
  ::testing::internal::CaptureStderr();
  {
    PipeWriter writer(path, [&streaming](int fd) {
      const std::string zeros(65536, '\0');
      for (int i = 0; i < 2048; ++i) WriteAll(fd, zeros);
      streaming = false;
      WriteAll(fd, "\nunplug\n");
    });
    EXPECT_TRUE(RunEventLoopUntil([&] { return !keyboard.Plugged(); }));
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(errors), 1) << errors.substr(0, 300);
  EXPECT_LT(errors.size(), 200u);
  EXPECT_LT(PeakMemoryKb() - peakBefore, 32 * 1024) << "the input was held in memory";
  EXPECT_GE(ticksWhileStreaming, 1) << "the reading held the event loop";
}

TEST(PrintableText, ShowsEveryByteOutsidePrintableAsciiAsAQuestionMark) {
  EXPECT_EQ(PrintableText(std::string("a\x1b[2Jb\0c\x7f\xe2\x80\x98", 12)), "a?[2Jb?c????");
  EXPECT_EQ(PrintableText("\x9b" "31m\xc2\x9b" "2J"), "?31m??2J");  // the one-byte CSI, raw and in UTF-8
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string shown = PrintableText(every);
  ASSERT_EQ(shown.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    const char expected = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    EXPECT_EQ(shown[static_cast<size_t>(byte)], expected) << byte;
  }
}

// What reaches standard error about a bad line is plain ASCII, whatever
// bytes the line held.
TEST(VirtualKeyboardControlPipe, ErrorLinesQuoteOnlyPrintableAscii) {
  EnsureApplication();
  test::TempDir dir;
  const std::string path = dir.File("control");
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, path);
  ASSERT_TRUE(control.Listening());
  ::testing::internal::CaptureStderr();
  {
    PipeWriter writer(path, [](int fd) {
      WriteAll(fd, "tap \xe9\x9b" "31m\n\xc2\x9b" "2J bogus\nfirmware \xff.1\n" + std::string(300, '\xe9') + "\nunplug\n");
    });
    EXPECT_TRUE(RunEventLoopUntil([&] { return !keyboard.Plugged(); }));
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(errors), 4) << errors;
  for (const char c : errors) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << static_cast<int>(byte) << " in " << errors;
  }
  EXPECT_NE(errors.find("unknown key \"??31m\""), std::string::npos) << errors;
}

}  // namespace
}  // namespace keyloom::platform
