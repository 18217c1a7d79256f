// The order in which keyloom asks Linux for real-time scheduling for a
// thread: itself when RLIMIT_RTPRIO allows it, else RealtimeKit on the
// system bus (here a bus of the test's own with a fake RealtimeKit),
// RealtimeKit's raised priority when it refuses real-time, a lower nice
// value when RLIMIT_NICE allows it, and otherwise nothing, always saying why.
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "support/FakeRealtimeKit.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

using platform::ThreadPriorityGrant;

// What one thread got, seen from inside it.
struct ThreadOutcome {
  platform::ThreadPriorityResult result;
  uint64_t tid = 0;
  int policy = -1;
  int realtimePriority = 0;
  int nice = 0;
  bool asked = false;  // false when the thread could not give up CAP_SYS_NICE
};

// Capabilities belong to each thread: this one gives up CAP_SYS_NICE, with
// which the kernel lets any thread have real-time scheduling (root here),
// so that only RLIMIT_RTPRIO and RLIMIT_NICE decide, as for a desktop user.
bool DropSysNiceOfThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_SYS_NICE);
  data[0].permitted &= ~(1u << CAP_SYS_NICE);
  return ::syscall(SYS_capset, &header, data) == 0;
}

enum class SysNice { Dropped, AsItIs };

ThreadOutcome AskOnAFreshThread(SysNice sysNice) {
  ThreadOutcome outcome;
  std::thread thread([&] {
    outcome.tid = static_cast<uint64_t>(::syscall(SYS_gettid));
    if (sysNice == SysNice::Dropped && !DropSysNiceOfThisThread()) return;
    outcome.asked = true;
    outcome.result = platform::MakeCurrentThreadRealtime();
    sched_param param{};
    pthread_getschedparam(pthread_self(), &outcome.policy, &param);
    outcome.realtimePriority = param.sched_priority;
    outcome.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(outcome.tid));
  });
  thread.join();
  return outcome;
}

enum class Service { Absent, Present, NoBus };

struct Case {
  const char* name;
  rlim_t rtprio;  // RLIMIT_RTPRIO of the process
  rlim_t nice;    // RLIMIT_NICE
  Service service;
  test::FakeRealtimeKit::Behaviour kit;
  ThreadPriorityGrant granted;
  const char* how;  // a part of what it says it got
  const char* why;  // a part of why it is not real-time; empty when it is
  // What RealtimeKit was asked: "" for nothing, else "R<priority>", "H<nice>" in order.
  const char* asked;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const char* const kDenied = "org.freedesktop.DBus.Error.AccessDenied";

// A RealtimeKit with these limits that refuses with these errors ("" grants).
test::FakeRealtimeKit::Behaviour Kit(int maxRealtimePriority = 20, int minNiceLevel = -15,
                                     const char* realtimeError = "", const char* highPriorityError = "") {
  test::FakeRealtimeKit::Behaviour kit;
  kit.maxRealtimePriority = maxRealtimePriority;
  kit.minNiceLevel = minNiceLevel;
  kit.realtimeError = realtimeError;
  kit.highPriorityError = highPriorityError;
  return kit;
}

const Case kCases[] = {
    {"RealtimeKitGrantsRealtime_WhenRlimitRtprioIsZero", 0, 0, Service::Present, Kit(),
     ThreadPriorityGrant::Realtime, "SCHED_RR priority 10 through RealtimeKit", "", "R10"},
    {"RealtimeKitIsAskedForNoMoreThanItsMaxRealtimePriority", 0, 0, Service::Present, Kit(5),
     ThreadPriorityGrant::Realtime, "SCHED_RR priority 5 through RealtimeKit", "", "R5"},
    {"RealtimeKitRaisesThePriority_WhenItRefusesRealtime", 0, 0, Service::Present, Kit(20, -15, kDenied),
     ThreadPriorityGrant::Raised, "nice -10 through RealtimeKit", "AccessDenied", "R10 H-10"},
    {"RaisedPriorityKeepsToRealtimeKitsMinNiceLevel", 0, 0, Service::Present,
     Kit(20, -5, kDenied), ThreadPriorityGrant::Raised, "nice -5 through RealtimeKit",
     "AccessDenied", "R10 H-5"},
    {"StaysNormal_WhenRealtimeKitRefusesBoth", 0, 0, Service::Present,
     Kit(20, -15, kDenied, kDenied), ThreadPriorityGrant::Normal, "",
     "RLIMIT_RTPRIO is 0; RealtimeKit refused", "R10 H-10"},
    {"RealtimeKitWithoutRealtimePriorities_OnlyRaises", 0, 0, Service::Present, Kit(0),
     ThreadPriorityGrant::Raised, "nice -10 through RealtimeKit", "offers no real-time priority", "H-10"},
    {"StaysNormal_WithoutRealtimeKit", 0, 0, Service::Absent, Kit(), ThreadPriorityGrant::Normal, "",
     "no RealtimeKit (org.freedesktop.DBus.Error.ServiceUnknown", ""},
    {"StaysNormal_WithoutASystemBus", 0, 0, Service::NoBus, Kit(), ThreadPriorityGrant::Normal, "", "no system bus", ""},
    {"LowersItsOwnNiceValue_WhenRlimitNiceAllows", 0, 30, Service::Absent, Kit(), ThreadPriorityGrant::Raised,
     "nice -10", "no RealtimeKit", ""},
    {"LowersItsNiceValueOnlyAsFarAsRlimitNiceAllows", 0, 25, Service::NoBus, Kit(), ThreadPriorityGrant::Raised,
     "nice -5", "no system bus", ""},
};

class ThreadPriority : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    getrlimit(RLIMIT_RTPRIO, &rtprio_);
    getrlimit(RLIMIT_NICE, &nice_);
    getrlimit(RLIMIT_RTTIME, &rttime_);
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) address_ = address;
  }
  void TearDown() override {
    setrlimit(RLIMIT_RTPRIO, &rtprio_);
    setrlimit(RLIMIT_NICE, &nice_);
    setrlimit(RLIMIT_RTTIME, &rttime_);
    if (address_) {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", address_->c_str(), 1);
    } else {
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
  }
  // Both limits, soft and hard; false when the test may not set them.
  static bool SetLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
  }

  test::TempDir folder_;
  rlimit rtprio_{};
  rlimit nice_{};
  rlimit rttime_{};
  std::optional<std::string> address_;
};

std::string Asked(const std::vector<test::FakeRealtimeKit::Call>& calls, uint64_t tid) {
  std::string asked;
  for (const auto& call : calls) {
    if (!asked.empty()) asked += ' ';
    asked += (call.method == "MakeThreadRealtime" ? "R" : "H") + std::to_string(call.value);
    if (call.thread != tid) asked += "(another thread)";
  }
  return asked;
}

TEST_P(ThreadPriority, AsksInOrderAndSaysWhatItGot) {
  const Case& c = GetParam();
  // Lowering limits is always allowed, raising them needs CAP_SYS_RESOURCE
  // (the rows that let the thread lower its own nice value); this test's
  // own process keeps them only until TearDown.
  if (!SetLimit(RLIMIT_RTPRIO, c.rtprio) || !SetLimit(RLIMIT_NICE, c.nice)) {
    GTEST_SKIP() << "this process may not raise RLIMIT_RTPRIO/RLIMIT_NICE";
  }
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_RTTIME, &unlimited);
  test::PrivateBus bus(folder_.path());
  ASSERT_TRUE(bus.Running()) << "dbus-daemon did not start";
  std::optional<test::FakeRealtimeKit> kit;
  if (c.service == Service::Present) {
    kit.emplace(bus.Address(), c.kit);
    ASSERT_TRUE(kit->Serving());
  }
  const std::string address =
      c.service == Service::NoBus ? "unix:path=" + folder_.File("no-bus-here") : bus.Address();
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);

  const ThreadOutcome outcome = AskOnAFreshThread(SysNice::Dropped);
  ASSERT_TRUE(outcome.asked) << "the test thread could not give up CAP_SYS_NICE";

  EXPECT_EQ(outcome.result.granted, c.granted) << outcome.result.why;
  EXPECT_NE(outcome.result.how.find(c.how), std::string::npos) << outcome.result.how;
  if (*c.why == '\0') {
    EXPECT_EQ(outcome.result.why, "");
  } else {
    EXPECT_NE(outcome.result.why.find(c.why), std::string::npos) << outcome.result.why;
  }
  EXPECT_EQ(Asked(kit ? kit->Calls() : std::vector<test::FakeRealtimeKit::Call>{}, outcome.tid), c.asked);

  // RealtimeKit serves only a process whose RLIMIT_RTTIME is within its own.
  rlimit rttime{};
  getrlimit(RLIMIT_RTTIME, &rttime);
  if (std::string(c.asked).find('R') != std::string::npos) {
    EXPECT_EQ(rttime.rlim_cur, static_cast<rlim_t>(c.kit.rttimeUsecMax));
    EXPECT_EQ(rttime.rlim_max, static_cast<rlim_t>(c.kit.rttimeUsecMax));
  } else {
    EXPECT_EQ(rttime.rlim_max, RLIM_INFINITY);
  }
  // A nice value of its own is the thread's, for real (the fake RealtimeKit
  // changes nothing).
  if (c.service != Service::Present && c.granted == ThreadPriorityGrant::Raised) {
    EXPECT_EQ("nice " + std::to_string(outcome.nice), outcome.result.how);
  }
  EXPECT_EQ(outcome.policy, SCHED_OTHER);
}

INSTANTIATE_TEST_SUITE_P(Linux, ThreadPriority, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A lower RLIMIT_RTTIME than RealtimeKit's is the user's choice and stays.
TEST_F(ThreadPriority, ALowerRlimitRttimeIsKept) {
  ASSERT_TRUE(SetLimit(RLIMIT_RTPRIO, 0));
  ASSERT_TRUE(SetLimit(RLIMIT_RTTIME, 50000));
  test::PrivateBus bus(folder_.path());
  ASSERT_TRUE(bus.Running());
  test::FakeRealtimeKit kit(bus.Address(), {});
  ASSERT_TRUE(kit.Serving());
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);

  EXPECT_EQ(AskOnAFreshThread(SysNice::Dropped).result.granted, ThreadPriorityGrant::Realtime);
  rlimit rttime{};
  getrlimit(RLIMIT_RTTIME, &rttime);
  EXPECT_EQ(rttime.rlim_cur, 50000u);
  EXPECT_EQ(rttime.rlim_max, 50000u);
}

// When the kernel allows it (RLIMIT_RTPRIO of 10 or more, or CAP_SYS_NICE)
// keyloom sets SCHED_FIFO itself and never asks RealtimeKit; the thread
// really runs with it.
TEST_F(ThreadPriority, SetsSchedFifoItself_WhenTheSystemAllows) {
  (void)SetLimit(RLIMIT_RTPRIO, 10);  // without CAP_SYS_RESOURCE only CAP_SYS_NICE may allow it
  test::PrivateBus bus(folder_.path());
  ASSERT_TRUE(bus.Running());
  test::FakeRealtimeKit kit(bus.Address(), {});
  ASSERT_TRUE(kit.Serving());
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);

  const ThreadOutcome outcome = AskOnAFreshThread(SysNice::AsItIs);
  if (outcome.result.how.find("SCHED_FIFO") == std::string::npos) {
    GTEST_SKIP() << "this process may have no SCHED_FIFO of its own: " << outcome.result.why;
  }
  EXPECT_EQ(outcome.result.granted, ThreadPriorityGrant::Realtime);
  EXPECT_EQ(outcome.result.how, "SCHED_FIFO priority 10");
  EXPECT_EQ(outcome.result.why, "");
  EXPECT_EQ(outcome.policy, SCHED_FIFO);
  EXPECT_EQ(outcome.realtimePriority, 10);
  EXPECT_TRUE(kit.Calls().empty());
}

}  // namespace
}  // namespace keyloom
