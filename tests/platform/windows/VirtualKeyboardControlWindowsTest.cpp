// The virtual keyboard's control on Windows as keyloom's event loop runs
// it: commands written into its named pipe, by one writer after another,
// change the keyboard; an idle control leaves the loop asleep.
#include <windows.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <string>
#include <thread>

#include "platform/ControlPipe.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "platform/virtual/VirtualKeyboardControl.h"

namespace keyloom::platform {
namespace {

// The test main's application object, which lives for the whole run.
QCoreApplication& App() { return *static_cast<QCoreApplication*>(QCoreApplication::instance()); }

bool ServeUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

std::string PipeName() {
  return "\\\\.\\pipe\\keyloom-control-test-" + std::to_string(GetCurrentProcessId());
}

uint8_t FirmwareMinor(VirtualKeyboard& keyboard) {
  uint8_t reply[8] = {0x07, 0xF1};
  keyboard.AnswerGetFeature(VirtualKeyboard::kCommandInterface, reply, 8);
  return reply[2];
}

TEST(VirtualKeyboardControlWindows, WritersOneAfterAnother_DriveTheKeyboard) {
  App();
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, PipeName());
  ASSERT_TRUE(control.Listening());
  std::thread writers([] {
    std::string why;
    EXPECT_TRUE(WriteToControlPipe(PipeName(), "firmware 1.7\r\n", 5000, &why)) << why;
    EXPECT_TRUE(WriteToControlPipe(PipeName(), "unplug \r\n", 5000, &why)) << why;
  });
  EXPECT_TRUE(ServeUntil([&] { return !keyboard.Plugged(); }));
  writers.join();
  keyboard.Plug();
  EXPECT_EQ(FirmwareMinor(keyboard), 7);
}

// A control waiting for its next writer costs nothing: the process sleeps
// instead of waking for the pipe again and again (the notifier's waits run
// on the system's thread pool, so the whole process is measured).
TEST(VirtualKeyboardControlWindows, IdleControl_LetsTheEventLoopSleep) {
  App();
  VirtualKeyboard keyboard;
  VirtualKeyboardControl control(keyboard, PipeName());
  ASSERT_TRUE(control.Listening());
  std::string why;
  ASSERT_TRUE(WriteToControlPipe(PipeName(), "firmware 1.9\n", 5000, &why)) << why;
  EXPECT_TRUE(ServeUntil([&] { return FirmwareMinor(keyboard) == 9; }));
  FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernelBefore, &userBefore);
  QEventLoop idle;  // runs as keyloom's loop does, for half a second
  QTimer::singleShot(500, &idle, &QEventLoop::quit);
  idle.exec();
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernelAfter, &userAfter);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  const uint64_t busy = ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore);
  EXPECT_LT(busy, 1000000u) << "100 ns ticks of processor time in half a second of idling";
}

}  // namespace
}  // namespace keyloom::platform
