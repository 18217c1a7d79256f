#include "platform/InstanceLock.h"

#include <windows.h>

#include "platform/windows/MutexName.h"

namespace keyloom::platform {
namespace {

// Holding the mutex's only handles is the lock: once the last one closes
// (with the object, or when the process ends however it ends) the name is
// free again, so a crashed instance never blocks the next start.
class MutexInstanceLock : public IInstanceLock {
 public:
  explicit MutexInstanceLock(HANDLE mutex) : mutex_(mutex) {}
  ~MutexInstanceLock() override { CloseHandle(mutex_); }

 private:
  HANDLE mutex_;
};

}  // namespace

// On Windows the lock is a named mutex named after `path` rather than a
// lock on the file itself: no file is created, so a folder without write
// access still allows a single instance.
InstanceLockResult TryLockInstance(const std::string& path) {
  const std::wstring name = windows::MutexNameFor(L"keyloom-instance-", path);
  SetLastError(ERROR_SUCCESS);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  const DWORD error = GetLastError();
  if (!mutex) {
    // The name belongs to an object of another kind or another user's
    // mutex we may not open: someone holds it, and it is not us.
    if (error == ERROR_ACCESS_DENIED) return {InstanceLockResult::Status::HeldByAnother, nullptr, {}};
    return {InstanceLockResult::Status::CouldNotCreate, nullptr,
            "the system refused the instance mutex (error " + std::to_string(error) + ")"};
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return {InstanceLockResult::Status::HeldByAnother, nullptr, {}};
  }
  return {InstanceLockResult::Status::Acquired, std::make_unique<MutexInstanceLock>(mutex), {}};
}

// An existing mutex of that name is the running instance's.
InstanceLockState ProbeInstanceLock(const std::string& path) {
  const std::wstring name = windows::MutexNameFor(L"keyloom-instance-", path);
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  if (mutex) {
    CloseHandle(mutex);
    return InstanceLockState::Held;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return InstanceLockState::Free;
  return error == ERROR_ACCESS_DENIED ? InstanceLockState::Held : InstanceLockState::Unknown;
}

}  // namespace keyloom::platform
