#include "platform/UserLock.h"

#include <windows.h>

#include "platform/windows/MutexName.h"

namespace keyloom::platform {
namespace {

// A named mutex of the session: every process of the user's logon that
// asks for the same name waits on the same object, and the system hands
// it on (as abandoned) when its owner dies.
class MutexUserLock : public IUserLock {
 public:
  explicit MutexUserLock(HANDLE mutex) : mutex_(mutex) {}
  // Runs on the thread that took the lock: a mutex is owned by a thread, and
  // the device's operation locks give it back where they took it.
  ~MutexUserLock() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};

}  // namespace

std::unique_ptr<IUserLock> AcquireUserLock(const std::string& name) {
  const std::wstring mutexName = windows::MutexNameFor(L"keyloom-lock-", name);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
  if (!mutex) return nullptr;
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  // Abandoned: the last owner died holding it. What it guarded is a device
  // request that ended with that process, so the lock is simply taken over.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::make_unique<MutexUserLock>(mutex);
}

}  // namespace keyloom::platform
