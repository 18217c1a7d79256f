// Real-time scheduling of the running program: `--status` says whether
// macros play with it ("realtime"), and keyloom says once on standard error
// when it could not get it, and where to read how. The program is started
// as a desktop user is (no CAP_SYS_NICE, RLIMIT_RTPRIO and RLIMIT_NICE 0)
// beside a fake RealtimeKit on a bus of the test's own, or as the test runs.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "app/ProgramProcess.h"
#include "support/FakeRealtimeKit.h"

namespace keyloom {
namespace {

using test::kStartTimeoutMs;
namespace fs = std::filesystem;

constexpr const char* kDenied = "org.freedesktop.DBus.Error.AccessDenied";
constexpr const char* kNotice = "keyloom: macros play without real-time scheduling";

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Whether a thread of this process may have SCHED_FIFO (root here: it
// holds CAP_SYS_NICE), as the program started from it may.
bool ThisProcessMayUseSchedFifo() {
  bool may = false;
  std::thread probe([&] {
    sched_param param{};
    param.sched_priority = 10;
    may = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  });
  probe.join();
  return may;
}

class RealtimeProcess : public test::StartupProcess {
 protected:
  RealtimeProcess() : bus_(folder_.path()) {
    env_["KEYLOOM_VIRTUAL_KEYBOARD"] = "1";
    env_["DBUS_SYSTEM_BUS_ADDRESS"] = QString::fromStdString(bus_.Address());
    reportShown_ = folder_.path() / "shown";
    // The program as a desktop user starts it: root gives up CAP_SYS_NICE
    // on the way (setpriv), and both limits are 0 (prlimit). The program
    // finds its folder through the link the kernel keeps, not this script.
    desktopUser_ = folder_.path() / "desktop-user";
    fs::create_directories(desktopUser_);
    std::ofstream script(desktopUser_ / "keyloom");
    script << "#!/bin/sh\n"
           << "if [ \"$(id -u)\" = 0 ]; then set -- setpriv --bounding-set -sys_nice --inh-caps -sys_nice -- \""
           << (program_ / "keyloom").string() << "\" \"$@\"; else set -- \"" << (program_ / "keyloom").string()
           << "\" \"$@\"; fi\n"
           << "exec prlimit --rtprio=0:0 --nice=0:0 \"$@\"\n";
    script.close();
    fs::permissions(desktopUser_ / "keyloom", fs::perms::owner_all);
  }

  // Starts keyloom and waits until its window is drawn.
  QProcess* StartKeyloom(bool asDesktopUser) {
    QProcess* p = Start({}, asDesktopUser ? desktopUser_ : fs::path());
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!IsListening() && !deadline.hasExpired() && p->state() == QProcess::Running) QThread::msleep(20);
    while (!fs::exists(reportShown_) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(IsListening()) << p->readAllStandardError().toStdString();
    return p;
  }

  QJsonObject Status() {
    QProcess* p = Start({"--status"});
    EXPECT_TRUE(p->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p->readAllStandardOutput()).object();
  }

  // What keyloom said on standard error, once it has ended.
  std::string EndAndReadErrors(QProcess* p) {
    EXPECT_EQ(Terminate(p), 0);
    return p->readAllStandardError().toStdString();
  }

  test::PrivateBus bus_;
  fs::path desktopUser_;
};

enum class Kit { Absent, Grants, RefusesRealtime, RefusesBoth };

struct Case {
  const char* name;
  Kit kit;
  bool realtime;
  // A part of the one line on standard error; empty: no line at all.
  const char* notice;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class RealtimeProcessAsDesktopUser : public RealtimeProcess, public testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"RealtimeThroughRealtimeKit", Kit::Grants, true, ""},
    {"NotRealtime_WhenRealtimeKitRefuses", Kit::RefusesBoth, false,
     "scheduling: RLIMIT_RTPRIO is 0; RealtimeKit refused (org.freedesktop.DBus.Error.AccessDenied"},
    {"NotRealtime_WhenRealtimeKitOnlyRaisesThePriority", Kit::RefusesRealtime, false,
     "scheduling (running at nice -10 through RealtimeKit instead): RLIMIT_RTPRIO is 0; RealtimeKit refused"},
    {"NotRealtime_WithoutRealtimeKit", Kit::Absent, false,
     "scheduling: RLIMIT_RTPRIO is 0; no RealtimeKit (org.freedesktop.DBus.Error.ServiceUnknown"},
};

TEST_P(RealtimeProcessAsDesktopUser, StatusAndStartupLineSayWhatMacrosPlayWith) {
  const Case& c = GetParam();
  ASSERT_TRUE(bus_.Running()) << "dbus-daemon did not start";
  std::optional<test::FakeRealtimeKit> kit;
  if (c.kit != Kit::Absent) {
    test::FakeRealtimeKit::Behaviour behaviour;
    if (c.kit != Kit::Grants) behaviour.realtimeError = kDenied;
    if (c.kit == Kit::RefusesBoth) behaviour.highPriorityError = kDenied;
    kit.emplace(bus_.Address(), behaviour);
    ASSERT_TRUE(kit->Serving());
  }

  QProcess* keyloom = StartKeyloom(true);
  const QJsonObject status = Status();
  ASSERT_TRUE(status["realtime"].isBool()) << QJsonDocument(status).toJson().toStdString();
  EXPECT_EQ(status["realtime"].toBool(), c.realtime);
  // Every field of before is still there.
  EXPECT_TRUE(status["connected"].toBool());
  EXPECT_EQ(status["window"].toString(), "shown");

  if (kit) {
    // RealtimeKit was asked for the playback worker: one thread of keyloom's.
    const std::vector<test::FakeRealtimeKit::Call> calls = kit->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().method, "MakeThreadRealtime");
    EXPECT_EQ(calls.front().value, 10);
    EXPECT_TRUE(fs::exists("/proc/" + std::to_string(keyloom->processId()) + "/task/" +
                           std::to_string(calls.front().thread)));
  }

  const std::string errors = EndAndReadErrors(keyloom);
  if (*c.notice == '\0') {
    EXPECT_EQ(Count(errors, kNotice), 0u) << errors;
  } else {
    EXPECT_EQ(Count(errors, kNotice), 1u) << errors;
    EXPECT_NE(errors.find(c.notice), std::string::npos) << errors;
    EXPECT_NE(errors.find("see \"Real-time scheduling\" in docs/linux.md"), std::string::npos) << errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Program, RealtimeProcessAsDesktopUser, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Where the system lets keyloom set SCHED_FIFO itself (RLIMIT_RTPRIO, or
// CAP_SYS_NICE as here), the playback worker runs with it: exactly one of
// keyloom's threads (the virtual keyboard has no hook reader), never the UI
// thread; RealtimeKit is not asked.
TEST_F(RealtimeProcess, TheWorkerRunsWithSchedFifo_WhenTheSystemAllowsIt) {
  if (!ThisProcessMayUseSchedFifo()) GTEST_SKIP() << "this process may not use SCHED_FIFO";
  ASSERT_TRUE(bus_.Running());
  test::FakeRealtimeKit kit(bus_.Address(), {});
  ASSERT_TRUE(kit.Serving());

  QProcess* keyloom = StartKeyloom(false);
  EXPECT_TRUE(Status()["realtime"].toBool());
  const pid_t pid = static_cast<pid_t>(keyloom->processId());
  int fifoThreads = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    const pid_t tid = static_cast<pid_t>(std::stoi(task.path().filename().string()));
    if (sched_getscheduler(tid) == SCHED_FIFO) {
      ++fifoThreads;
      EXPECT_NE(tid, pid) << "the UI thread must stay normal";
    }
  }
  EXPECT_EQ(fifoThreads, 1);
  EXPECT_TRUE(kit.Calls().empty());
  EXPECT_EQ(Count(EndAndReadErrors(keyloom), kNotice), 0u);
}

}  // namespace
}  // namespace keyloom
