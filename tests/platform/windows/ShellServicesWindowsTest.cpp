// The application shell's services on Windows, against the system: the
// program's and the user's folders, the single instance's names, its pipe's
// peer, the main window's mark and the console's termination requests.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "WinTempDir.h"
#include "platform/ExecutableFolder.h"
#include "platform/LocalPeer.h"
#include "platform/RuntimeFolder.h"
#include "platform/UserFolders.h"
#include "platform/WindowMark.h"
#include "platform/windows/ConsoleEvents.h"
#include "platform/windows/SessionNames.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowMarks.h"

namespace keyloom::platform {
namespace {

// The name the single instance's socket gets in the runtime folder.
constexpr const char* kInstanceSocket = "/keyloom.desktop-configurator.instance.socket";

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  EXPECT_TRUE(windows::WidenUtf8(utf8, wide)) << utf8;
  return wide;
}

std::string Unique(const std::string& what) {
  static int counter = 0;
  return what + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}

// --- Folders ------------------------------------------------------------------

TEST(ExecutableFolderWindows, IsTheFolderThisProgramWasStartedFrom) {
  wchar_t module[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // The program's own file is in it, under the name the system gave.
  std::wstring own(module);
  own = own.substr(own.find_last_of(L"\\/") + 1);
  EXPECT_NE(GetFileAttributesW((Wide(folder) + L"\\" + own).c_str()), INVALID_FILE_ATTRIBUTES) << folder;
  EXPECT_NE(folder.back(), '\\');
  EXPECT_EQ(TextSafeFolderPath(folder), folder);
}

TEST(ExecutableFolderWindows, BytesThatAreNoTextHaveNoSafeName) {
  EXPECT_EQ(TextSafeFolderPath("C:\\k\xff\xfeloom"), "");
}

TEST(UserFoldersWindows, AWritableFolderIsSeenAsSuchAndKeepsNoTraceOfTheCheck) {
  test::WinTempDir dir;
  EXPECT_TRUE(FolderIsWritable(dir.path()));
  EXPECT_EQ(test::ListFolder(dir.path()), "") << "the check leaves nothing behind";
}

TEST(UserFoldersWindows, AMissingFolderOrAFileIsNotWritable) {
  test::WinTempDir dir;
  EXPECT_FALSE(FolderIsWritable(dir.File("missing")));
  test::WritePlain(dir.File("file"), "x");
  EXPECT_FALSE(FolderIsWritable(dir.File("file")));
  EXPECT_FALSE(FolderIsWritable(""));
}

TEST(UserFoldersWindows, SettingsGoWhereAppDataSays) {
  test::WinTempDir dir;
  wchar_t saved[4096];
  const DWORD had = GetEnvironmentVariableW(L"APPDATA", saved, 4096);
  _wputenv_s(L"APPDATA", Wide(dir.path() + "\\").c_str());
  EXPECT_EQ(SystemConfigFolder(), dir.path());
  // A relative one is not taken: the shell's own folder is.
  _wputenv_s(L"APPDATA", L"Roaming");
  const std::string shells = SystemConfigFolder();
  EXPECT_NE(shells, "Roaming");
  EXPECT_TRUE(shells.size() > 3 && shells[1] == ':') << shells;
  _wputenv_s(L"APPDATA", had > 0 && had < 4096 ? saved : L"");
}

TEST(UserFoldersWindows, TheAccountHasAHome) {
  const std::string home = AccountHomeFolder();
  ASSERT_FALSE(home.empty());
  EXPECT_NE(GetFileAttributesW(Wide(home).c_str()), INVALID_FILE_ATTRIBUTES) << home;
}

// --- The single instance's names and pipe ------------------------------------------

TEST(RuntimeFolderWindows, NamesThisUsersSessionAndGivesTheInstanceAValidPipeName) {
  const RuntimeFolder folder = FindRuntimeFolder();
  ASSERT_TRUE(folder.ok()) << folder.error;
  DWORD session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
  EXPECT_EQ(folder.path.rfind("keyloom-S-", 0), 0u) << folder.path;
  EXPECT_EQ(folder.path.substr(folder.path.rfind('-') + 1), std::to_string(session)) << folder.path;
  EXPECT_TRUE(windows::IsPipeName(Wide(folder.path + kInstanceSocket))) << folder.path;
  // The environment of other systems plays no part.
  EXPECT_EQ(FindRuntimeFolder("/run/user/1000", "/x", "/home/u").path, folder.path);
}

// A server end and a client end of a pipe of this process.
struct PipePair {
  explicit PipePair(const std::wstring& name) {
    server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                              512, 512, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) return;
    client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~PipePair() {
    if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
    if (server != INVALID_HANDLE_VALUE) CloseHandle(server);
  }
  HANDLE server = INVALID_HANDLE_VALUE;
  HANDLE client = INVALID_HANDLE_VALUE;
};

TEST(LocalPeerWindows, BothEndsOfTheInstancePipeSeeThisUser) {
  const RuntimeFolder folder = FindRuntimeFolder();
  ASSERT_TRUE(folder.ok()) << folder.error;
  const std::string name = folder.path + "/" + Unique("peer") + ".socket";
  EXPECT_FALSE(LocalSocketExists(name));
  {
    PipePair pipe(L"\\\\.\\pipe\\" + Wide(name));
    ASSERT_NE(pipe.server, INVALID_HANDLE_VALUE) << GetLastError();
    ASSERT_NE(pipe.client, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(PeerIsThisUser(reinterpret_cast<intptr_t>(pipe.server)));
    EXPECT_TRUE(PeerIsThisUser(reinterpret_cast<intptr_t>(pipe.client)));
    EXPECT_TRUE(LocalSocketExists(name)) << "a pipe whose only instance is taken is still there";
    EXPECT_TRUE(LocalSocketExists("\\\\.\\pipe\\" + name)) << "the full name names it too";
  }
  EXPECT_FALSE(LocalSocketExists(name)) << "the pipe goes with its last handle";
  EXPECT_TRUE(RemoveLeftoverSocket(name)) << "nothing is ever left to remove";
}

TEST(LocalPeerWindows, WhatIsNoPipeHasNoPeerToTrust) {
  test::WinTempDir dir;
  const std::wstring file = Wide(dir.File("plain"));
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(PeerIsThisUser(reinterpret_cast<intptr_t>(handle)));
  EXPECT_FALSE(AllowPeerToComeForward(reinterpret_cast<intptr_t>(handle)));
  CloseHandle(handle);
  for (intptr_t nothing : {intptr_t{-1}, intptr_t{0}}) {
    EXPECT_FALSE(PeerIsThisUser(nothing));
    EXPECT_FALSE(AllowPeerToComeForward(nothing));
  }
}

// --- The main window's mark ----------------------------------------------------

// Wine makes top-level windows only with a graphics driver; without a
// display its null driver serves (HKCU\Software\Wine\Drivers, Graphics=null).
constexpr const char* kNoWindows = "this system makes no top-level windows (Wine without a graphics driver)";

HWND MakeTopLevelWindow() {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"keyloom-mark-test";
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, L"keyloom-mark-test", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

TEST(WindowMarkWindows, AMarkedWindowIsFoundByItsPropertyUntilTheMarkGoes) {
  ASSERT_TRUE(SystemWindowsCarryMarks());
  const std::string name = Unique("keyloom.desktop-configurator.instance");
  const HWND marked = MakeTopLevelWindow();
  const HWND other = MakeTopLevelWindow();
  if (!marked) GTEST_SKIP() << kNoWindows;
  ASSERT_TRUE(other);
  EXPECT_TRUE(windows::MarkedTopLevelWindows(name).empty());

  ASSERT_TRUE(MarkWindow(reinterpret_cast<uintptr_t>(marked), name));
  EXPECT_NE(GetPropW(marked, Wide(name).c_str()), nullptr);
  EXPECT_EQ(windows::MarkedTopLevelWindows(name), std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(marked)});
  EXPECT_TRUE(windows::MarkedTopLevelWindows(name + "x").empty()) << "only the property of that very name counts";

  UnmarkWindow(reinterpret_cast<uintptr_t>(marked), name);
  EXPECT_EQ(GetPropW(marked, Wide(name).c_str()), nullptr);
  EXPECT_TRUE(windows::MarkedTopLevelWindows(name).empty());
  DestroyWindow(marked);
  DestroyWindow(other);
}

TEST(WindowMarkWindows, NoWindowOrNoNameIsNoMark) {
  const HWND window = MakeTopLevelWindow();
  if (!window) GTEST_SKIP() << kNoWindows;
  EXPECT_FALSE(MarkWindow(reinterpret_cast<uintptr_t>(window), ""));
  EXPECT_FALSE(MarkWindow(reinterpret_cast<uintptr_t>(window), "bad\xff"));
  DestroyWindow(window);
  EXPECT_FALSE(MarkWindow(reinterpret_cast<uintptr_t>(window), "keyloom")) << "a window that is gone";
  EXPECT_FALSE(MarkWindow(0, "keyloom"));
  UnmarkWindow(0, "keyloom");  // nothing to take away, and no harm
}

TEST(WindowMarkWindows, AnotherProcesssWindowIsNeverMarked) {
  const HWND desktop = GetDesktopWindow();
  DWORD owner = 0;
  GetWindowThreadProcessId(desktop, &owner);
  if (owner == GetCurrentProcessId()) GTEST_SKIP() << "this system's desktop window is this process's own";
  const std::string name = Unique("keyloom.desktop-configurator.instance");
  EXPECT_FALSE(MarkWindow(reinterpret_cast<uintptr_t>(desktop), name));
  EXPECT_EQ(GetPropW(desktop, Wide(name).c_str()), nullptr);
}

TEST(WindowMarkWindows, RaisingShowsHiddenAndRestoresMinimisedMarkedWindowsOnly) {
  const std::string name = Unique("keyloom.desktop-configurator.instance");
  const HWND hidden = MakeTopLevelWindow();
  const HWND minimised = MakeTopLevelWindow();
  const HWND unmarked = MakeTopLevelWindow();
  if (!hidden) GTEST_SKIP() << kNoWindows;
  ASSERT_TRUE(minimised && unmarked);
  ShowWindow(minimised, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(minimised));
  EXPECT_EQ(RaiseMarkedWindows(name), 0) << "nothing marked, nothing raised";
  ASSERT_TRUE(MarkWindow(reinterpret_cast<uintptr_t>(hidden), name));
  ASSERT_TRUE(MarkWindow(reinterpret_cast<uintptr_t>(minimised), name));

  EXPECT_EQ(RaiseMarkedWindows(name), 2);
  EXPECT_TRUE(IsWindowVisible(hidden));
  EXPECT_FALSE(IsIconic(minimised));
  EXPECT_TRUE(IsWindowVisible(minimised));
  EXPECT_FALSE(IsWindowVisible(unmarked));
  for (HWND window : {hidden, minimised, unmarked}) DestroyWindow(window);
}

// --- Termination requests --------------------------------------------------------

// One process-wide state: the tests run in this order, in one process.
TEST(ConsoleEvents, NothingIsRequestedBeforeARequestComes) {
  windows::CatchConsoleEvents();
  windows::CatchConsoleEvents();  // again: no harm
  ASSERT_NE(windows::ConsoleWakeEvent(), nullptr);
  EXPECT_FALSE(windows::ConsoleTerminationRequested());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(windows::WaitForConsoleTermination(100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  EXPECT_FALSE(windows::NoteConsoleEvent(0x1234)) << "an event that is no request goes to the next handler";
  EXPECT_FALSE(windows::ConsoleTerminationRequested());
}

TEST(ConsoleEvents, ARequestWakesTheWaiterAndTheWatcherOnce) {
  windows::CatchConsoleEvents();
  const auto wake = static_cast<HANDLE>(windows::ConsoleWakeEvent());
  std::thread system([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    windows::NoteConsoleEvent(CTRL_C_EVENT);
    windows::NoteConsoleEvent(CTRL_C_EVENT);
  });
  EXPECT_TRUE(windows::WaitForConsoleTermination(10000));
  system.join();
  EXPECT_TRUE(windows::ConsoleTerminationRequested());
  // Two requests since the last look are one wake-up.
  EXPECT_EQ(WaitForSingleObject(wake, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(wake, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(windows::WaitForConsoleTermination(0)) << "a request stays noted";
}

TEST(ConsoleEvents, EveryEndingEventIsARequest) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT})
    EXPECT_TRUE(windows::NoteConsoleEvent(event)) << event;
}

}  // namespace
}  // namespace keyloom::platform
