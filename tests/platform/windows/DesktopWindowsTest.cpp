// The desktop-facing backends as far as a session without a display can
// show them: device-change messages reaching the handler, the low-level
// hook seeing injected keys (and not keyloom's own), the key map, and
// program starts. The real keyboard and LockWorkStation are checked by
// hand on Windows (docs/windows.md).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "WinTempDir.h"
#include "platform/windows/DeviceChangeWindow.h"
#include "platform/windows/Utf16.h"

// After <windows.h>: the interfaces must compile beside its macros.
#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"
#include "platform/Shell.h"
#include "platform/ThreadPriority.h"

namespace keyloom::platform {
namespace {

// Runs the thread's message loop until `done` says so or a generous
// deadline passes; the hook and the window are served from here.
template <class Done>
bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

TEST(DeviceChangeWindow, HandsArrivalsWithTheirPathToTheHandler) {
  std::vector<windows::DeviceInterfaceChange> seen;
  windows::DeviceChangeWindow window([&](const windows::DeviceInterfaceChange& change) { seen.push_back(change); });
  ASSERT_NE(window.window(), nullptr);

  const std::wstring path = L"\\\\?\\HID#VID_1234&PID_5678&MI_01#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  std::vector<unsigned char> record(windows::kDeviceInterfaceHeader + (path.size() + 1) * 2, 0);
  const uint32_t size = static_cast<uint32_t>(record.size());
  const uint32_t type = windows::kDeviceInterfaceType;
  std::memcpy(record.data(), &size, 4);
  std::memcpy(record.data() + 4, &type, 4);
  std::memcpy(record.data() + windows::kDeviceInterfaceHeader, path.c_str(), path.size() * 2);

  const HWND hwnd = static_cast<HWND>(window.window());
  SendMessageW(hwnd, WM_DEVICECHANGE, 0x0007, 0);  // DBT_DEVNODES_CHANGED: no record, no call
  const auto lParam = reinterpret_cast<LPARAM>(record.data());
  SendMessageW(hwnd, WM_DEVICECHANGE, static_cast<WPARAM>(DeviceChange::Arrival), lParam);
  SendMessageW(hwnd, WM_DEVICECHANGE, static_cast<WPARAM>(DeviceChange::RemoveComplete), lParam);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, DeviceChange::Arrival);
  EXPECT_EQ(seen[0].path, path);
  EXPECT_EQ(seen[1].event, DeviceChange::RemoveComplete);
}

TEST(WindowsKeyInjector, MapsVirtualKeysToSetOneScanCodes) {
  const auto injector = CreateKeyInjector();
  ASSERT_TRUE(injector);
  EXPECT_EQ(injector->MapVirtualKeyCode('A', kMapVkVkToVsc), 0x1Eu);
  EXPECT_EQ(injector->MapVirtualKeyCode(VK_RETURN, kMapVkVkToVsc), 0x1Cu);
  EXPECT_EQ(injector->MapVirtualKeyCode('A', 1), 0u) << "only virtual key to scan code is offered";
}

TEST(WindowsHookSource, RefusesOtherHookTypesAndASecondInstall) {
  auto hook = CreateKeyboardHookSource(0x1234, 0x5678);
  ASSERT_TRUE(hook);
  const HookProcedure pass = [](int, uint32_t, ::keyloom::platform::KBDLLHOOKSTRUCT*) -> intptr_t { return 0; };
  EXPECT_FALSE(hook->Uninstall());
  EXPECT_FALSE(hook->Install(kWhKeyboard, pass));
  ASSERT_TRUE(hook->Install(kWhKeyboardLl, pass));
  EXPECT_FALSE(hook->Install(kWhKeyboardLl, pass));
  auto other = CreateKeyboardHookSource(0x1234, 0x5678);
  EXPECT_FALSE(other->Install(kWhKeyboardLl, pass)) << "one low-level hook per process";
  EXPECT_TRUE(hook->Uninstall());
  EXPECT_FALSE(hook->Uninstall());
}

struct Seen {
  uint32_t message;
  uint32_t vk;
  uint32_t flags;
  uintptr_t extra;
};

// The installing thread never runs a message loop here: the hook has a
// thread of its own, which the system calls.
TEST(WindowsHookSource, SeesInjectedKeysButNeverKeyloomsOwn_OnItsOwnThread) {
  auto hook = CreateKeyboardHookSource(0x1234, 0x5678);
  const auto injector = CreateKeyInjector(hook.get());
  std::mutex mutex;
  std::vector<Seen> seen;
  std::vector<DWORD> threads;
  ASSERT_TRUE(hook->Install(kWhKeyboardLl, [&](int code, uint32_t message, ::keyloom::platform::KBDLLHOOKSTRUCT* event) {
    std::lock_guard lock(mutex);
    seen.push_back({message, event->vkCode, event->flags, event->dwExtraInfo});
    threads.push_back(GetCurrentThreadId());
    // Swallowed, so the test's keys never reach whatever the session runs.
    return code == kHcAction ? intptr_t{1} : intptr_t{0};
  }));

  const uint8_t scan = static_cast<uint8_t>(injector->MapVirtualKeyCode(VK_F13, kMapVkVkToVsc));
  injector->KeybdEvent(VK_F13, scan, 0, kKeyloomExtraInfo);  // keyloom's own: never seen
  injector->KeybdEvent(VK_F13, scan, kKeyEventFKeyUp, kKeyloomExtraInfo);
  injector->KeybdEvent(VK_F14, scan, 0, 0x1234);               // another program's
  injector->KeybdEvent(VK_F14, scan, kKeyEventFKeyUp, 0x1234);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto count = [&] {
    std::lock_guard lock(mutex);
    return seen.size();
  };
  while (count() < 2 && std::chrono::steady_clock::now() < deadline) Sleep(5);
  hook->Uninstall();
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 2u) << "the hook saw " << seen.size() << " events";
  // Both of keyloom's own events came first; had they reached the
  // procedure, they would lead the list.
  EXPECT_EQ(seen[0].message, kWmKeyDown);
  EXPECT_EQ(seen[0].vk, uint32_t{VK_F14});
  EXPECT_NE(seen[0].flags & kLlkhfInjected, 0u);
  EXPECT_EQ(seen[0].extra, uintptr_t{0x1234});
  EXPECT_EQ(seen[1].message, kWmKeyUp);
  EXPECT_NE(seen[1].flags & kLlkhfUp, 0u);
  EXPECT_NE(threads[0], GetCurrentThreadId());
  EXPECT_EQ(threads[1], threads[0]);
}

// The hook's thread and the playback worker ask for this; what the system
// grants is said, and the thread runs above normal priority.
TEST(ThreadPriorityWindows, AThreadThatAsksRunsAboveNormalPriority) {
  ThreadPriorityResult result;
  int priority = THREAD_PRIORITY_NORMAL;
  ThreadPriorityResult again;
  std::thread([&] {
    result = MakeCurrentThreadRealtime();
    priority = GetThreadPriority(GetCurrentThread());
    again = MakeCurrentThreadRealtime();
  }).join();
  ASSERT_NE(result.granted, ThreadPriorityGrant::Normal) << result.why;
  EXPECT_FALSE(result.how.empty());
  if (result.granted == ThreadPriorityGrant::Realtime) {
    EXPECT_EQ(result.how, "MMCSS task \"Games\"");
    EXPECT_TRUE(result.why.empty());
  } else {
    EXPECT_GE(priority, THREAD_PRIORITY_HIGHEST);
  }
  EXPECT_EQ(again.granted, result.granted);
  // A thread that never asked stays normal.
  std::thread([&] { priority = GetThreadPriority(GetCurrentThread()); }).join();
  EXPECT_EQ(priority, THREAD_PRIORITY_NORMAL);
}

TEST(WindowsShell, StartsAProgramWithItsArguments) {
  test::WinTempDir dir;
  const std::string marker = dir.File("started.txt");
  std::wstring wideMarker;
  ASSERT_TRUE(windows::WidenUtf8(marker, wideMarker));
  const auto shell = CreateShell();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(shell->Open(L"cmd.exe", L"/c echo started> \"" + wideMarker + L"\""));
  EXPECT_TRUE(PumpUntil([&] { return test::ReadWhole(marker).rfind("started", 0) == 0; }));
}

TEST(WindowsShell, ReportsWhatCannotBeStarted) {
  const auto shell = CreateShell();
  EXPECT_FALSE(shell->Open(L"", L""));
  EXPECT_FALSE(shell->Open(L"C:\\no\\such\\program-keyloom.exe", L""));
}

}  // namespace
}  // namespace keyloom::platform
