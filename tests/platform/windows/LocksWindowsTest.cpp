// The single-instance lock and the per-user operation locks: named mutexes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/InstanceLock.h"
#include "platform/UserLock.h"
#include "WinTempDir.h"
#include "platform/windows/Utf16.h"

namespace keyloom::platform {
namespace {

// Names of this process's own, so parallel test runs never meet.
std::string Unique(const std::string& what) {
  static int counter = 0;
  return what + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
         std::to_string(counter++);
}

TEST(InstanceLockWindows, SecondTakerIsToldAnotherHoldsItUntilTheFirstGoes) {
  const std::string path = "C:\\users\\me\\AppData\\Local\\keyloom\\" + Unique("instance");
  InstanceLockResult first = TryLockInstance(path);
  ASSERT_EQ(first.status, InstanceLockResult::Status::Acquired) << first.reason;

  const InstanceLockResult second = TryLockInstance(path);
  EXPECT_EQ(second.status, InstanceLockResult::Status::HeldByAnother);
  EXPECT_FALSE(second.lock);

  const InstanceLockResult elsewhere = TryLockInstance(path + "-other");
  EXPECT_EQ(elsewhere.status, InstanceLockResult::Status::Acquired) << "another path is another lock";

  first.lock.reset();
  const InstanceLockResult third = TryLockInstance(path);
  EXPECT_EQ(third.status, InstanceLockResult::Status::Acquired) << "a gone holder must not block the next start";
}

TEST(UserLockWindows, AnotherThreadWaitsUntilTheHolderLetsGo) {
  const std::string name = Unique("HidDevice::Write");
  auto held = AcquireUserLock(name);
  ASSERT_TRUE(held);

  std::atomic<bool> taken{false};
  auto waiter = std::async(std::launch::async, [&] {
    auto lock = AcquireUserLock(name);
    taken = lock != nullptr;
    return lock != nullptr;
  });
  // Not a timing assertion on speed: it only has to be still waiting while
  // the lock is held.
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  EXPECT_FALSE(taken);

  held.reset();
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

TEST(UserLockWindows, LockAbandonedByADeadThreadIsTakenOver) {
  const std::string name = Unique("HidDevice::Open");
  // The thread ends holding the lock, as a crashing process would.
  std::thread([&] { static_cast<void>(AcquireUserLock(name).release()); }).join();
  auto future = std::async(std::launch::async, [&] { return AcquireUserLock(name) != nullptr; });
  ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(future.get());
}

// lock_holder.exe, beside this test, run with `arguments`: its standard
// input and output are pipes of ours, so it ends when we close its input.
class Holder {
 public:
  explicit Holder(const std::wstring& arguments) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"lock_holder.exe";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childOut = nullptr, childIn = nullptr;
    if (!CreatePipe(&output_, &childOut, &inherit, 0) || !CreatePipe(&childIn, &input_, &inherit, 0)) return;
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
      process_ = process.hProcess;
      CloseHandle(process.hThread);
    }
    CloseHandle(childOut);
    CloseHandle(childIn);
  }

  ~Holder() {
    Release();
    if (process_) {
      WaitForSingleObject(process_, 20000);
      CloseHandle(process_);
    }
    if (output_) CloseHandle(output_);
  }

  bool started() const { return process_ != nullptr; }

  // The holder's first line ("held", "busy"), or "" when it said nothing.
  std::string Line() {
    std::string line;
    char c;
    DWORD got = 0;
    while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
      if (c != '\r') line += c;  // its standard output is in text mode
    }
    return line;
  }

  // Closes the holder's input: an instance holder ends.
  void Release() {
    if (input_) CloseHandle(input_);
    input_ = nullptr;
  }

  // The holder's exit code once it has ended (within a generous bound).
  DWORD ExitCode() {
    DWORD code = 99;
    if (WaitForSingleObject(process_, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  windows::WidenUtf8(utf8, wide);
  return wide;
}

TEST(InstanceLockWindows, AnotherProcessHoldingIt_IsSeenUntilThatProcessEnds) {
  const std::string path = "C:\\keyloom\\" + Unique("instance");
  Holder holder(L"instance \"" + Wide(path) + L"\"");
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.Line(), "held");
  EXPECT_EQ(TryLockInstance(path).status, InstanceLockResult::Status::HeldByAnother);
  holder.Release();
  ASSERT_EQ(holder.ExitCode(), 0u);
  EXPECT_EQ(TryLockInstance(path).status, InstanceLockResult::Status::Acquired);
}

TEST(UserLockWindows, AnotherProcessHoldingTheName_MakesThisOneWait) {
  test::WinTempDir dir;
  const std::string marker = dir.File("released");
  const std::string name = Unique("HidDevice::SetFeature");
  Holder holder(L"user \"" + Wide(name) + L"\" 300 \"" + Wide(marker) + L"\"");
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.Line(), "held");
  {
    auto lock = AcquireUserLock(name);
    ASSERT_TRUE(lock);
    EXPECT_NE(GetFileAttributesW(Wide(marker).c_str()), INVALID_FILE_ATTRIBUTES)
        << "taken while the other process held it";
  }
  EXPECT_EQ(holder.ExitCode(), 0u);
}

}  // namespace
}  // namespace keyloom::platform
