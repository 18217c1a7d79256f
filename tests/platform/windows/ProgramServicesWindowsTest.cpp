// The Windows platform's Qt side as the program uses it: device-change
// messages becoming the notifier's signals, termination requests reaching
// the event loop, the single instance over a named pipe, and the main
// window's mark on its system window.
#include <gtest/gtest.h>

#include <windows.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/SingleInstance.h"
#include "platform/DeviceChange.h"
#include "platform/RuntimeFolder.h"
#include "platform/SignalWatcher.h"
#include "platform/windows/ConsoleEvents.h"
#include "platform/windows/DeviceBroadcast.h"
#include "platform/windows/WindowMarks.h"
#include "platform/windows/WindowsDeviceNotifier.h"
#include "ui/mainwindow/InstanceMark.h"

namespace keyloom {
namespace {

// The test main's application object, which lives for the whole run.
QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// Serves the event loop until `done` or a generous deadline.
bool ServeUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void ServeFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Names of this process's own, so parallel runs never meet.
QString Unique(const char* what) {
  static int counter = 0;
  return QStringLiteral("%1-%2-%3").arg(QLatin1String(what)).arg(GetCurrentProcessId()).arg(counter++);
}

std::vector<unsigned char> InterfaceRecord(const std::wstring& path) {
  std::vector<unsigned char> record(platform::windows::kDeviceInterfaceHeader + (path.size() + 1) * 2, 0);
  const uint32_t size = static_cast<uint32_t>(record.size());
  const uint32_t type = platform::windows::kDeviceInterfaceType;
  std::memcpy(record.data(), &size, 4);
  std::memcpy(record.data() + 4, &type, 4);
  std::memcpy(record.data() + platform::windows::kDeviceInterfaceHeader, path.c_str(), path.size() * 2);
  return record;
}

TEST(WindowsDeviceNotifier, ArrivalsAndRemovalsBecomeSignalsWithTheInterfacePath) {
  App();
  platform::windows::WindowsDeviceNotifier notifier;
  ASSERT_NE(notifier.Window(), nullptr);
  std::vector<std::pair<platform::DeviceChange, QString>> seen;
  QObject::connect(&notifier, &platform::DeviceNotifier::deviceChanged,
                   [&seen](platform::DeviceChange event, const QString& path) { seen.emplace_back(event, path); });
  const std::wstring path = L"\\\\?\\HID#VID_1234&PID_5678&MI_01#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  std::vector<unsigned char> record = InterfaceRecord(path);
  const auto window = static_cast<HWND>(notifier.Window());
  // Sent from another thread, as the system's broadcasts reach the window:
  // they are delivered while Qt's loop on this thread looks for messages.
  const auto lParam = reinterpret_cast<LPARAM>(record.data());
  std::atomic<bool> sent{false};
  std::thread system([&] {
    // Given up after a while, so a loop that never looks fails the test
    // rather than hanging it.
    const auto send = [window](WPARAM event, LPARAM record) {
      SendMessageTimeoutW(window, WM_DEVICECHANGE, event, record, SMTO_NORMAL, 5000, nullptr);
    };
    send(static_cast<WPARAM>(platform::DeviceChange::Arrival), lParam);
    send(0x0007, 0);  // DBT_DEVNODES_CHANGED: nothing to report
    send(static_cast<WPARAM>(platform::DeviceChange::RemoveComplete), lParam);
    sent = true;
  });
  ServeUntil([&sent] { return sent.load(); });
  system.join();
  ASSERT_TRUE(ServeUntil([&seen] { return seen.size() >= 2; }));
  EXPECT_EQ(seen[0].first, platform::DeviceChange::Arrival);
  EXPECT_EQ(seen[0].second, QString::fromStdWString(path));
  EXPECT_EQ(seen[1].first, platform::DeviceChange::RemoveComplete);
  EXPECT_EQ(seen[1].second, QString::fromStdWString(path));
}

TEST(SignalWatcherWindows, ARequestBecomesASignalOnTheWatchersThread) {
  App();
  platform::SignalWatcher watcher;
  std::atomic<int> emitted{0};
  QObject::connect(&watcher, &platform::SignalWatcher::terminationRequested, [&emitted] { ++emitted; });
  // The system's handler runs on a thread of its own.
  std::thread system([] {
    platform::windows::NoteConsoleEvent(CTRL_C_EVENT);
    platform::windows::NoteConsoleEvent(CTRL_CLOSE_EVENT);
  });
  system.join();
  ASSERT_TRUE(ServeUntil([&emitted] { return emitted > 0; }));
  ServeFor(300);
  EXPECT_LE(emitted, 2) << "no more signals than requests";
  EXPECT_TRUE(platform::TerminationRequested());
  EXPECT_TRUE(platform::WaitForTermination(0));
}

TEST(SingleInstanceWindows, ASecondStartFindsTheFirstOverItsPipeAndRaisesItsWindow) {
  App();
  const platform::RuntimeFolder runtime = platform::FindRuntimeFolder();
  ASSERT_TRUE(runtime.ok()) << runtime.error;
  const QString name = Unique("keyloom-test-instance");
  const QString folder = QString::fromStdString(runtime.path);
  auto first = std::make_unique<SingleInstance>(name, folder);
  ASSERT_EQ(first->Acquire(), SingleInstance::Outcome::Acquired) << first->Error().toStdString();
  EXPECT_FALSE(first->SocketPath().contains('\\')) << first->SocketPath().toStdString();

  SingleInstance second(name, folder);
  EXPECT_EQ(second.Acquire(), SingleInstance::Outcome::AlreadyRunning);

  QWidget window;
  window.setProperty(name.toUtf8().constData(), 1);
  QString answer;
  std::atomic<bool> done{false};
  std::thread asker([&] {
    answer = SingleInstance::AskRunningInstanceToRaise(second.SocketPath(), 5000);
    done = true;
  });
  ServeUntil([&done] { return done.load(); });
  asker.join();
  EXPECT_EQ(answer, "show");
  EXPECT_TRUE(window.isVisible());

  // The lock and the pipe go with the first: the next start is the one.
  first.reset();
  SingleInstance third(name, folder);
  EXPECT_EQ(third.Acquire(), SingleInstance::Outcome::Acquired) << third.Error().toStdString();
}

TEST(InstanceMarkWindows, TheSystemWindowCarriesTheMarkFromSetUpUntilItGoes) {
  App();
  if (QGuiApplication::platformName() != QLatin1String("windows"))
    GTEST_SKIP() << "the " << QGuiApplication::platformName().toStdString() << " platform makes no system windows";
  const QString name = Unique("keyloom.desktop-configurator.instance");
  QWidget window;
  auto mark = std::make_unique<InstanceMark>(&window, name);
  EXPECT_FALSE(window.property(name.toUtf8().constData()).isNull());
  EXPECT_EQ(platform::windows::MarkedTopLevelWindows(name.toStdString()),
            std::vector<uintptr_t>{static_cast<uintptr_t>(window.winId())});
  // Qt makes the system window anew: the new one carries the mark.
  window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
  EXPECT_EQ(platform::windows::MarkedTopLevelWindows(name.toStdString()),
            std::vector<uintptr_t>{static_cast<uintptr_t>(window.winId())});
  mark.reset();
  EXPECT_TRUE(window.property(name.toUtf8().constData()).isNull());
  EXPECT_TRUE(platform::windows::MarkedTopLevelWindows(name.toStdString()).empty());
}

}  // namespace
}  // namespace keyloom
