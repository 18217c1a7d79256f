// keyloom on a Wayland desktop: under a headless compositor it starts, its
// window is drawn, a second start shows a hidden keyloom, and the command
// line reaches it. Skipped where no compositor or no Qt Wayland platform is
// installed (scripts/install-deps installs both).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include "app/ProgramProcess.h"

namespace keyloom {
namespace {

using test::kStartTimeoutMs;
namespace fs = std::filesystem;

constexpr const char* kDisplay = "wayland-keyloom-test";

class WaylandProcess : public test::StartupProcess {
 protected:
  void SetUp() override {
    const QString weston = QStandardPaths::findExecutable("weston");
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (weston.isEmpty() || !QFileInfo::exists(plugin)) GTEST_SKIP() << "no weston or no Qt Wayland platform";

    // The compositor's socket goes into the private runtime folder keyloom uses too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    compositor_.setProcessEnvironment(env);
    compositor_.setProcessChannelMode(QProcess::MergedChannels);
    compositor_.start(weston, {"--backend=headless-backend.so", QStringLiteral("--socket=%1").arg(kDisplay),
                               "--idle-time=0", "--width=1280", "--height=800"});
    ASSERT_TRUE(compositor_.waitForStarted(kStartTimeoutMs));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!fs::exists(runtime_ / kDisplay) && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(fs::exists(runtime_ / kDisplay)) << compositor_.readAll().toStdString();

    env_["QT_QPA_PLATFORM"] = "wayland";
    env_["WAYLAND_DISPLAY"] = kDisplay;
    env_["DISPLAY"] = QString();  // no X server to fall back on
    env_["KEYLOOM_VIRTUAL_KEYBOARD"] = "1";
#if defined(__SANITIZE_ADDRESS__)
    // keyloom draws its widgets into shared memory; Qt sets up Mesa's EGL
    // driver beside that all the same, and the driver, unloaded at exit,
    // leaves allocations LeakSanitizer can neither name nor suppress. The
    // plain build keeps the desktop's usual set-up.
    env_["QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"] = "none";
#endif
    reportShown_ = folder_.path() / "shown";
  }

  void TearDown() override {
    if (compositor_.state() != QProcess::NotRunning) {
      compositor_.terminate();
      if (!compositor_.waitForFinished(5000)) compositor_.kill();
    }
  }

  bool Shown(int ms) const {
    QDeadlineTimer deadline(ms);
    while (!fs::exists(reportShown_) && !deadline.hasExpired()) QThread::msleep(20);
    return fs::exists(reportShown_);
  }

  QProcess compositor_;
};

TEST_F(WaylandProcess, StartsAndDrawsItsWindow) {
  QProcess* keyloom = StartFirst({});
  EXPECT_TRUE(Shown(kStartTimeoutMs));
  EXPECT_EQ(SecondStart(), "keyloom is already running (front)");
  EXPECT_EQ(keyloom->state(), QProcess::Running);
  EXPECT_EQ(Terminate(keyloom), 0);
}

TEST_F(WaylandProcess, ASecondStartShowsAHiddenKeyloomAndTheCommandLineReachesIt) {
  QProcess* keyloom = StartFirst({"-hid"});
  EXPECT_FALSE(Shown(300));
  EXPECT_EQ(SecondStart(), "keyloom is already running (show)");
  EXPECT_TRUE(Shown(kStartTimeoutMs));

  QProcess* status = Start({"--status"});
  ASSERT_TRUE(status->waitForFinished(kStartTimeoutMs));
  EXPECT_EQ(status->exitCode(), 0);
  EXPECT_NE(status->readAllStandardOutput().indexOf(R"("window":"shown")"), -1);

  QProcess* quit = Start({"--quit"});
  ASSERT_TRUE(quit->waitForFinished(kStartTimeoutMs));
  EXPECT_EQ(quit->exitCode(), 0);
  EXPECT_TRUE(keyloom->waitForFinished(kStartTimeoutMs));
  EXPECT_EQ(keyloom->exitCode(), 0);
}

}  // namespace
}  // namespace keyloom
