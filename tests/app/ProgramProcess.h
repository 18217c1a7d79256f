#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramCopy.h"
#include "support/TempDir.h"

namespace keyloom::test {

namespace fs = std::filesystem;

inline constexpr int kStartTimeoutMs = 15000;

inline std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built program from a copy of its program folder (portable: it
// holds a config.xml), with a private runtime folder so its lock and socket
// stay apart from any other keyloom, and a private home that must stay
// untouched.
class StartupProcess : public testing::Test {
 protected:
  StartupProcess() {
    program_ = folder_.path() / "program";
    runtime_ = folder_.path() / "runtime";
    elsewhere_ = folder_.path() / "elsewhere";
    home_ = folder_.path() / "home";
    fs::create_directories(program_);
    fs::create_directories(runtime_);
    fs::create_directories(elsewhere_);
    fs::create_directories(home_);
    fs::permissions(runtime_, fs::perms::owner_all);
    CopyProgramFolder(program_);
  }

  ~StartupProcess() override {
    for (QProcess* p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }

  QProcess* Start(const QStringList& args, const fs::path& program = {}) {
    auto* p = new QProcess;
    processes_.push_back(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", QString::fromStdString(home_.string()));
    env.remove("XDG_CONFIG_HOME");
    // The desktop the tests run on is not keyloom's to follow; a test that
    // wants a display of its own sets DISPLAY.
    env.remove("DISPLAY");
    for (const auto& [name, value] : env_) {
      if (value.isNull()) env.remove(name);
      else env.insert(name, value);
    }
    if (!reportShown_.empty()) env.insert("KEYLOOM_REPORT_SHOWN", QString::fromStdString(reportShown_.string()));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdString(elsewhere_.string()));
    p->start(QString::fromStdString(((program.empty() ? program_ : program) / "keyloom").string()), args);
    p->waitForStarted(kStartTimeoutMs);
    return p;
  }

  // Starts a first instance and waits until it listens for a second start.
  QProcess* StartFirst(const QStringList& args) {
    QProcess* p = Start(args);
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!IsListening() && !deadline.hasExpired() && p->state() == QProcess::Running) QThread::msleep(20);
    EXPECT_TRUE(IsListening()) << p->readAllStandardError().toStdString();
    return p;
  }

  // True once an instance answers on its socket. A socket file alone is not
  // enough (a killed instance leaves its file behind), and neither is a
  // socket that accepts: it listens from the instance step on, but answers
  // only once start-up is over and the event loop runs.
  bool IsListening() const {
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(listenFolder_.empty() ? runtime_ : listenFolder_, missing)) {
      if (entry.path().extension() != ".socket") continue;
      QLocalSocket socket;
      socket.connectToServer(QString::fromStdString(entry.path().string()));
      if (!socket.waitForConnected(200)) continue;
      socket.write("ping\n");  // no such request: answered "unknown", and nothing is done
      socket.flush();
      while (!socket.canReadLine() && socket.waitForReadyRead(200)) {
      }
      if (socket.canReadLine()) return true;
    }
    return false;
  }

  // A second start: returns what it printed; it must end by itself with 0.
  std::string SecondStart() {
    QProcess* second = Start({});
    EXPECT_TRUE(second->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    return second->readAllStandardOutput().trimmed().toStdString();
  }

  static int Terminate(QProcess* p) {
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    EXPECT_TRUE(p->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    // What it said on the way out explains an exit status the caller did not expect.
    if (p->exitCode() != 0)
      std::fprintf(stderr, "keyloom ended with %d:\n%s", p->exitCode(), p->readAllStandardError().constData());
    return p->exitCode();
  }

  // Follows start-up's steps (KEYLOOM_TEST_STEPS) of the processes started
  // from now on; those written so far.
  void FollowSteps() { env_["KEYLOOM_TEST_STEPS"] = QString::fromStdString(steps_.string()); }
  std::vector<std::string> Steps() const {
    std::vector<std::string> lines;
    std::ifstream in(steps_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Ends by itself with a failure; returns what it printed on standard error.
  static std::string FailedStart(QProcess* p) {
    EXPECT_TRUE(p->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 1);
    EXPECT_EQ(p->readAllStandardOutput().toStdString(), "");
    return p->readAllStandardError().toStdString();
  }

  TempDir folder_;
  fs::path program_, runtime_, elsewhere_, home_, reportShown_;
  fs::path steps_ = folder_.path() / "steps";
  fs::path listenFolder_;  // where the socket is looked for, when not in runtime_
  std::map<QString, QString> env_;  // added to the environment; a null value removes
  std::vector<QProcess*> processes_;
};

}  // namespace keyloom::test
