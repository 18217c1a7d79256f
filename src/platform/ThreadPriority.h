#pragma once

#include <string>

namespace keyloom::platform {

// What the system granted a thread that asked for real-time scheduling.
enum class ThreadPriorityGrant {
  Normal,    // nothing: the thread is scheduled like any other
  Raised,    // a higher priority within normal scheduling (a lower nice value)
  Realtime,  // real-time scheduling: it runs before every normal thread
};

struct ThreadPriorityResult {
  ThreadPriorityGrant granted = ThreadPriorityGrant::Normal;
  // What was granted and by whom, e.g. "SCHED_RR priority 10 through
  // RealtimeKit"; empty when nothing was.
  std::string how;
  // Why real-time scheduling was not granted, one line for the user; empty
  // when it was.
  std::string why;
};

// Asks the system to run the calling thread with real-time scheduling at a
// low real-time priority, else at a raised priority, and says what it got.
// For the threads whose timing the user feels (the playback worker, the
// hook's reader), never the UI thread: a real-time thread that spun would
// starve the desktop. May wait on the system (a message bus round trip, at
// most a few seconds when the bus is slow). Defined by the backend.
ThreadPriorityResult MakeCurrentThreadRealtime();

// Lets the calling thread's timed waits end as close to their deadline as
// the system can (the least timer slack), for a thread that keeps a
// schedule. Defined by the backend; does nothing where there is no such
// setting.
void UseLeastTimerSlack();

// "realtime", "raised" or "normal".
const char* GrantName(ThreadPriorityGrant granted);

}  // namespace keyloom::platform
