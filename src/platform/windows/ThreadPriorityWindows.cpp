#include "platform/ThreadPriority.h"

#include <windows.h>
#include <avrt.h>

#include <string>

namespace keyloom::platform {
namespace {

// The thread's registration with the Multimedia Class Scheduler, given back
// when the thread ends.
struct MmcssTask {
  HANDLE handle = nullptr;
  ~MmcssTask() {
    if (handle != nullptr) AvRevertMmThreadCharacteristics(handle);
  }
};
thread_local MmcssTask mmcssTask;

}  // namespace

ThreadPriorityResult MakeCurrentThreadRealtime() {
  // The Multimedia Class Scheduler's "Games" task runs the thread in the
  // real-time range of priorities and takes it back from a thread that
  // would keep the processor to itself.
  if (mmcssTask.handle != nullptr) return {ThreadPriorityGrant::Realtime, "MMCSS task \"Games\"", {}};
  DWORD taskIndex = 0;
  mmcssTask.handle = AvSetMmThreadCharacteristicsW(L"Games", &taskIndex);
  if (mmcssTask.handle != nullptr) return {ThreadPriorityGrant::Realtime, "MMCSS task \"Games\"", {}};
  const std::string why = "MMCSS refused (error " + std::to_string(GetLastError()) + ")";
  if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) {
    return {ThreadPriorityGrant::Raised, "THREAD_PRIORITY_TIME_CRITICAL", why};
  }
  if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST)) {
    return {ThreadPriorityGrant::Raised, "THREAD_PRIORITY_HIGHEST", why};
  }
  return {ThreadPriorityGrant::Normal, {}, why + "; SetThreadPriority refused (error " +
                                                std::to_string(GetLastError()) + ")"};
}

// Windows has no per-thread timer slack; its timer resolution is the
// process's (timeBeginPeriod), which this leaves as it is.
void UseLeastTimerSlack() {}

}  // namespace keyloom::platform
