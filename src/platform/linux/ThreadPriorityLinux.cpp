#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/RealtimeKit.h"

namespace keyloom::platform {
namespace {

// Low in the real-time range: above every normal thread, below the
// kernel's own threads and audio servers (which ask for more).
constexpr int kRealtimePriority = 10;
// The raised priority when real-time scheduling is refused.
constexpr int kRaisedNice = -10;

std::string LimitText(rlim_t limit) {
  return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit);
}

ThreadPriorityResult Granted(ThreadPriorityGrant granted, std::string how, std::string why = {}) {
  return ThreadPriorityResult{granted, std::move(how), std::move(why)};
}

// SCHED_FIFO on our own: the kernel allows it within RLIMIT_RTPRIO, or to
// a process that holds CAP_SYS_NICE.
bool TryDirectRealtime(std::string* why) {
  sched_param param{};
  param.sched_priority = kRealtimePriority;
  const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  if (error == 0) return true;
  rlimit limit{};
  if (error == EPERM && getrlimit(RLIMIT_RTPRIO, &limit) == 0) {
    *why = "RLIMIT_RTPRIO is " + LimitText(limit.rlim_cur);
  } else {
    *why = std::string("SCHED_FIFO refused (") + std::strerror(error) + ")";
  }
  return false;
}

// RealtimeKit serves only a process whose RLIMIT_RTTIME (the CPU time a
// real-time thread may take without blocking) is at most its own limit, so
// that a runaway thread is stopped by the kernel. A lower limit is kept.
bool LimitRealtimeTime(int64_t usecMax, std::string* why) {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) limit.rlim_cur = limit.rlim_max = RLIM_INFINITY;
  const rlim_t most = usecMax > 0 ? static_cast<rlim_t>(usecMax) : 0;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= most && limit.rlim_cur <= limit.rlim_max) return true;
  rlimit lowered{};
  lowered.rlim_max = most;
  lowered.rlim_cur = std::min(limit.rlim_cur, most);
  if (setrlimit(RLIMIT_RTTIME, &lowered) != 0) {
    *why = std::string("RLIMIT_RTTIME cannot be lowered (") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

// A lower nice value on our own: the kernel allows it as far as RLIMIT_NICE
// goes, or to a process that holds CAP_SYS_NICE.
bool TryDirectNice(std::string* how) {
  const id_t tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno != 0) return false;
  rlimit limit{};
  // RLIMIT_NICE n allows nice values down to 20 - n.
  const long lowest = getrlimit(RLIMIT_NICE, &limit) != 0 ? 20
                      : limit.rlim_cur == RLIM_INFINITY
                          ? -20
                          : 20 - static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 40));
  for (const int target : {kRaisedNice, static_cast<int>(std::max<long>(kRaisedNice, lowest))}) {
    if (target >= current) continue;
    if (setpriority(PRIO_PROCESS, tid, target) == 0) {
      *how = "nice " + std::to_string(target);
      return true;
    }
  }
  return false;
}

}  // namespace

ThreadPriorityResult MakeCurrentThreadRealtime() {
  std::string directWhy;
  if (TryDirectRealtime(&directWhy)) {
    return Granted(ThreadPriorityGrant::Realtime, "SCHED_FIFO priority " + std::to_string(kRealtimePriority));
  }

  const uint64_t tid = static_cast<uint64_t>(::syscall(SYS_gettid));
  std::string kitWhy;
  std::optional<ThreadPriorityResult> raised;
  if (auto kit = linux_rt::RealtimeKit::Connect(linux_rt::RealtimeKit::SystemBusAddress(), &kitWhy)) {
    if (const std::optional<linux_rt::RealtimeKitLimits> limits = kit->Limits(&kitWhy)) {
      const int priority = std::min(kRealtimePriority, limits->maxRealtimePriority);
      if (priority < 1) {
        kitWhy = "RealtimeKit offers no real-time priority";
      } else if (LimitRealtimeTime(limits->rttimeUsecMax, &kitWhy) &&
                 kit->MakeThreadRealtime(tid, static_cast<uint32_t>(priority), &kitWhy)) {
        return Granted(ThreadPriorityGrant::Realtime,
                       "SCHED_RR priority " + std::to_string(priority) + " through RealtimeKit");
      }
      kitWhy = "RealtimeKit refused (" + kitWhy + ")";
      const int niceLevel = std::max(kRaisedNice, limits->minNiceLevel);
      std::string ignored;
      if (niceLevel < 0 && kit->MakeThreadHighPriority(tid, niceLevel, &ignored)) {
        raised = Granted(ThreadPriorityGrant::Raised, "nice " + std::to_string(niceLevel) + " through RealtimeKit");
      }
    } else {
      kitWhy = "no RealtimeKit (" + kitWhy + ")";
    }
  }

  const std::string why = directWhy + "; " + kitWhy;
  if (raised) {
    raised->why = why;
    return *raised;
  }
  std::string how;
  if (TryDirectNice(&how)) return Granted(ThreadPriorityGrant::Raised, how, why);
  return Granted(ThreadPriorityGrant::Normal, {}, why);
}

void UseLeastTimerSlack() {
  // 1 ns: the kernel's least; 0 would mean "the thread's default" again.
  (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

}  // namespace keyloom::platform
