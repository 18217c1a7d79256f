// keyloom.exe itself, run as a Windows program with the virtual keyboard:
// what reaches the keyboard at start-up and is kept in the program folder,
// a second start raising the first, the command line reaching the running
// keyloom, keys typed on the keyboard going through their assignments, and
// unplugging the keyboard ending the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ControlPipe.h"
#include "support/KeyboardLog.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

constexpr int kStartTimeoutMs = 30000;

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The firmware query, the stored effect and side mode, and 2000 ms later
// the start-up effect: the same traffic as the Linux program's.
const std::vector<std::string> kStartupReports = {
    "set-feature 07 f1 00 00 00 00 00 00", "get-feature 07 f1 00 00 00 00 00 00",
    "set-feature 07 ff ff 14 05 01 00 00", "set-feature 07 ff ff 20 00 00 40 00",
    "set-feature 07 ff ff 00 05 01 00 01"};

// A copy of the built program folder (portable: keyloom.exe, uires\ and
// config.xml side by side), run with the virtual keyboard, its log in the
// test's folder and its control pipe under a name of the test's own.
class WindowsProgram : public testing::Test {
 protected:
  WindowsProgram() {
    fs::create_directories(program_);
    const fs::path built = test::ProgramPath();
    fs::copy_file(built / "keyloom.exe", program_ / "keyloom.exe");
    fs::copy(built / "uires", program_ / "uires", fs::copy_options::recursive);
    fs::copy_file(fs::path(test::SourcePath("config.xml")), program_ / "config.xml");
    static std::atomic<int> serial{0};
    control_ = "\\\\.\\pipe\\keyloom-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  }
  ~WindowsProgram() override {
    for (QProcess* p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }

  QProcess* Start(const QStringList& args) {
    auto* p = new QProcess;
    processes_.push_back(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD", "1");
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD_LOG", QString::fromStdWString(log_.wstring()));
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD_CONTROL", QString::fromStdString(control_));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdWString(folder_.path().wstring()));
    p->start(QString::fromStdWString((program_ / "keyloom.exe").wstring()), args);
    EXPECT_TRUE(p->waitForStarted(kStartTimeoutMs));
    return p;
  }

  // Starts keyloom and waits for its start-up traffic.
  QProcess* StartKeyloom() {
    QProcess* p = Start({});
    EXPECT_EQ(WaitForReports(kStartupReports.size()), kStartupReports) << p->readAllStandardError().toStdString();
    return p;
  }

  Outcome Run(const QStringList& args) {
    QProcess* p = Start(args);
    Outcome outcome;
    EXPECT_TRUE(p->waitForFinished(kStartTimeoutMs)) << args.join(' ').toStdString();
    outcome.exitCode = p->exitCode();
    outcome.out = p->readAllStandardOutput().toStdString();
    outcome.err = p->readAllStandardError().toStdString();
    return outcome;
  }

  std::vector<std::string> WaitForReports(size_t count) const {
    return test::WaitForKeyboardLogLines(log_, count, test::IsReportLine, kStartTimeoutMs);
  }
  std::vector<std::string> WaitForKeys(size_t count) const {
    return test::WaitForKeyboardLogLines(log_, count, test::IsKeyLine, kStartTimeoutMs);
  }

  // Writes lines into the virtual keyboard's control pipe, as a command
  // prompt's `echo tap F5 > \\.\pipe\...` would.
  void Control(const std::string& lines) const {
    std::string why;
    EXPECT_TRUE(platform::WriteToControlPipe(control_, lines, 10000, &why)) << control_ << ": " << why;
  }

  void UnplugAndExpectACleanEnd(QProcess* p) {
    Control("unplug\n");
    ASSERT_TRUE(p->waitForFinished(kStartTimeoutMs)) << p->readAllStandardError().toStdString();
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }

  QJsonObject Status() {
    const Outcome status = Run({"--status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
  }

  test::TempDir folder_;
  const fs::path program_ = folder_.path() / "program";
  fs::path log_ = folder_.path() / "keyboard.log";
  std::string control_;
  std::vector<QProcess*> processes_;
};

TEST_F(WindowsProgram, StartupTrafficReachesTheKeyboardAndTheSettingsAreKeptBesideTheProgram) {
  QProcess* keyloom = StartKeyloom();
  // Portable: the lighting defaults are written into the program folder.
  QDeadlineTimer deadline(5000);
  while (!(fs::exists(program_ / "ledeffect.xml") && fs::exists(program_ / "sidemodel.xml")) &&
         !deadline.hasExpired())
    QThread::msleep(20);
  EXPECT_NE(ReadWhole(program_ / "ledeffect.xml").find("<effect sel=\"20\">"), std::string::npos);
  EXPECT_NE(ReadWhole(program_ / "sidemodel.xml").find("<effect sel=\"0\">"), std::string::npos);
  EXPECT_FALSE(fs::exists(program_ / "macro.xml"));
  UnplugAndExpectACleanEnd(keyloom);
}

// The log's path comes through the environment's wide text and is opened
// by its wide name: a folder named in any language holds it.
TEST_F(WindowsProgram, TheKeyboardLogMayLiveInAFolderNamedInAnyLanguage) {
  const fs::path folder = folder_.path() / fs::path(u8"журнал 键盘");
  fs::create_directories(folder);
  log_ = folder / fs::path(u8"клавиатура.log");
  QProcess* keyloom = StartKeyloom();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{log_.filename().string()});
  UnplugAndExpectACleanEnd(keyloom);
}

// What the command line chose is kept beside the program and is what the
// keyboard gets at the next start.
TEST_F(WindowsProgram, StoredSettingsAreWhatTheKeyboardGetsAtTheNextStart) {
  QProcess* first = StartKeyloom();
  ASSERT_EQ(Run({"--effect", "5", "--brightness", "2", "--speed=0", "--direction", "right"}).exitCode, 0);
  ASSERT_EQ(WaitForReports(kStartupReports.size() + 1).size(), kStartupReports.size() + 1);
  UnplugAndExpectACleanEnd(first);
  fs::remove(log_);

  QProcess* next = Start({});
  const std::vector<std::string> reports = WaitForReports(3);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2], "set-feature 07 ff ff 05 02 00 00 01");
  UnplugAndExpectACleanEnd(next);
}

TEST_F(WindowsProgram, ASecondStartRaisesTheFirstAndEnds) {
  QProcess* first = StartKeyloom();
  const Outcome second = Run({});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(QByteArray::fromStdString(second.out).trimmed().toStdString(), "keyloom is already running (front)");
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(WaitForReports(0).size(), kStartupReports.size()) << "the second start sent nothing to the keyboard";
  UnplugAndExpectACleanEnd(first);
}

TEST_F(WindowsProgram, TheCommandLineReachesTheRunningKeyloomAndQuitEndsIt) {
  QProcess* keyloom = StartKeyloom();
  const Outcome effect = Run({"--effect", "5", "--brightness", "2", "--speed=0", "--direction", "right"});
  EXPECT_EQ(effect.exitCode, 0) << effect.err;
  const std::vector<std::string> reports = WaitForReports(kStartupReports.size() + 1);
  ASSERT_EQ(reports.size(), kStartupReports.size() + 1);
  EXPECT_EQ(reports.back(), "set-feature 07 ff ff 05 02 00 00 01");

  const QJsonObject status = Status();
  EXPECT_TRUE(status["connected"].toBool());
  EXPECT_EQ(status["effect"].toObject()["index"].toInt(), 5);
  EXPECT_EQ(status["effect"].toObject()["brightness"].toInt(), 2);

  const Outcome bad = Run({"--effect", "99"});
  EXPECT_EQ(bad.exitCode, 2);

  const Outcome quit = Run({"--quit"});
  EXPECT_EQ(quit.exitCode, 0) << quit.err;
  ASSERT_TRUE(keyloom->waitForFinished(kStartTimeoutMs));
  EXPECT_EQ(keyloom->exitCode(), 0);
  EXPECT_NE(ReadWhole(program_ / "ledeffect.xml").find("<effect sel=\"5\">"), std::string::npos);
}

TEST_F(WindowsProgram, WithNoKeyloomRunningTheCommandLineSaysSo) {
  const Outcome status = Run({"--status"});
  EXPECT_NE(status.exitCode, 0);
  EXPECT_NE(status.err, "");
}

// Windows never reads the desktop entry that switches starting at login on
// Linux: the switch says so and writes nothing, rather than answer success.
TEST_F(WindowsProgram, StartingAtLoginIsRefusedRatherThanSwitchedWhereNothingWouldStart) {
  const fs::path appData = QProcessEnvironment::systemEnvironment().value("APPDATA").toStdWString();
  ASSERT_FALSE(appData.empty());
  for (const char* state : {"on", "off"}) {
    const Outcome outcome = Run({"--autostart", state});
    EXPECT_EQ(outcome.exitCode, 1) << state;
    EXPECT_EQ(outcome.out, "") << state;
    EXPECT_NE(outcome.err.find("starting at login cannot be switched here"), std::string::npos) << outcome.err;
  }
  EXPECT_FALSE(fs::exists(appData / "autostart" / "org.keyloom.keyloom.desktop"));
}

TEST_F(WindowsProgram, AKeyTypedOnTheKeyboardPlaysItsAssignmentAndOthersPass) {
  std::ofstream(program_ / "record.xml") << "<?xml version=\"1.0\"?>\n"
                                            "<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"B\">\n"
                                            "\t<step code=\"66\" state=\"0\" delay=\"0\" name=\"\"/>\n"
                                            "</record>\n";
  QProcess* keyloom = StartKeyloom();
  Control("tap F5\ntap a\n");
  const std::vector<std::string> keys = WaitForKeys(6);
  const auto has = [&keys](const char* line) { return std::find(keys.begin(), keys.end(), line) != keys.end(); };
  EXPECT_TRUE(has("key down 0x42 injected"));
  EXPECT_TRUE(has("key up 0x42 injected"));
  EXPECT_TRUE(has("key down 0x74 swallowed"));
  EXPECT_TRUE(has("key up 0x74 swallowed"));
  EXPECT_TRUE(has("key down 0x41 passed"));
  EXPECT_TRUE(has("key up 0x41 passed"));
  UnplugAndExpectACleanEnd(keyloom);
}

}  // namespace
}  // namespace keyloom
