// Command-line control of a running keyloom, end to end: a second process
// with keyloom's own options reaches the first over its socket, and what it
// asks for reaches the keyboard's report log, the data files and the status.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/ProgramProcess.h"
#include "support/KeyboardLog.h"
#include "support/X11Desktop.h"

namespace keyloom {
namespace {

using test::kStartTimeoutMs;
using test::ReadWhole;
namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ControlProcess : public test::StartupProcess {
 protected:
  ControlProcess() {
    env_["KEYLOOM_VIRTUAL_KEYBOARD"] = "1";
    env_["KEYLOOM_VIRTUAL_KEYBOARD_LOG"] = QString::fromStdString(log_.string());
    reportShown_ = folder_.path() / "shown";
  }

  // Starts keyloom and waits until its window is drawn (control requests
  // before that are answered "busy" and waited for by the client anyway).
  QProcess* StartKeyloom() {
    QProcess* p = StartFirst({});
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!fs::exists(reportShown_) && !deadline.hasExpired()) QThread::msleep(20);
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

  // The reports the keyboard received after the first `skip` lines, without their times.
  std::vector<std::string> ReportsAfter(size_t skip) const {
    std::vector<std::string> lines = test::KeyboardLogLines(log_);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())));
    return lines;
  }
  size_t ReportCount() const { return ReportsAfter(0).size(); }

  // Start-up's own commands come first: the firmware query (written and
  // read), the effect and the side light, and 2 s later the effect once more.
  void AwaitStartupReports() const { AwaitReports(5, 8000); }

  // Waits until the keyboard has received `count` reports in all.
  void AwaitReports(size_t count, int ms = 5000) const {
    QDeadlineTimer deadline(ms);
    while (ReportCount() < count && !deadline.hasExpired()) QThread::msleep(20);
  }

  bool AwaitInFile(const char* name, const std::string& text) const {
    QDeadlineTimer deadline(5000);
    while (ReadWhole(program_ / name).find(text) == std::string::npos) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(20);
    }
    return true;
  }

  QJsonObject Status() {
    const Outcome status = Run({"--status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
  }

  // Writes lines to the virtual keyboard's control pipe (when the test set one).
  void Control(const std::string& lines) const {
    QDeadlineTimer deadline(5000);
    while (!fs::exists(control_) && !deadline.hasExpired()) QThread::msleep(20);
    const int fd = ::open(control_.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fd);
  }
  // The log's key lines, once there are `count` of them (or 5 s passed).
  std::vector<std::string> AwaitKeys(size_t count) const {
    QDeadlineTimer deadline(5000);
    std::vector<std::string> keys;
    do {
      keys.clear();
      for (const std::string& line : ReportsAfter(0)) {
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
      }
      if (keys.size() >= count) break;
      QThread::msleep(20);
    } while (!deadline.hasExpired());
    return keys;
  }

  // The path of the running keyloom's socket.
  fs::path SocketPath() const {
    for (const auto& entry : fs::directory_iterator(runtime_)) {
      if (entry.path().extension() == ".socket") return entry.path();
    }
    return {};
  }

  // One request line straight over the socket, as any process of the user
  // could send it; the answer line without its newline ("" for none).
  std::string AskOverTheSocket(const QByteArray& line) const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketPath().string()));
    if (!socket.waitForConnected(2000)) return "(not connected)";
    socket.write(line);
    socket.flush();
    QDeadlineTimer deadline(5000);
    while (!socket.canReadLine() && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
      socket.waitForReadyRead(100);
    return socket.readLine().trimmed().toStdString();
  }

  fs::path log_ = folder_.path() / "reports.log";
  fs::path control_ = runtime_ / "keyboard.ctl";
};

// Opens up to `count` connections to the local socket at `path` that never
// say a word, and holds them until the object goes.
class ConnectionFlood {
 public:
  ConnectionFlood(const fs::path& path, int count) {
    // The test process needs more descriptors than a start usually gets.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    saved_ = limit;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(count) + 256);
    setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    QDeadlineTimer deadline(10000);
    while (static_cast<int>(fds_.size()) < count && !deadline.hasExpired()) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) break;
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        fds_.push_back(fd);
        continue;
      }
      ::close(fd);
      QThread::msleep(1);  // a full backlog: the server is behind, or gone
    }
  }
  ~ConnectionFlood() {
    for (const int fd : fds_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  size_t Made() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
  rlimit saved_{};
};

TEST_F(ControlProcess, AnEffectFromTheCommandLineReachesTheKeyboardTheFileAndTheStatus) {
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  const size_t before = ReportCount();

  const Outcome effect = Run({"--effect", "5", "--brightness", "2", "--speed=0", "--direction", "right"});
  EXPECT_EQ(effect.exitCode, 0) << effect.err;
  EXPECT_EQ(effect.out + effect.err, "");
  AwaitReports(before + 1);
  EXPECT_EQ(ReportsAfter(before), std::vector<std::string>{"set-feature 07 ff ff 05 02 00 00 01"});
  // The lighting files are saved from a thread of their own: soon, not at once.
  EXPECT_TRUE(AwaitInFile("ledeffect.xml", "<effect sel=\"5\">"));
  EXPECT_TRUE(AwaitInFile("ledeffect.xml", "<item speed=\"0\" brightness=\"2\" deriction=\"1\" selection=\"1\" />"));

  const Outcome side = Run({"--side", "4", "--level", "3"});
  EXPECT_EQ(side.exitCode, 0) << side.err;
  AwaitReports(before + 2);
  EXPECT_EQ(ReportsAfter(before + 1), std::vector<std::string>{"set-feature 07 ff ff 20 00 00 34 00"});
  EXPECT_TRUE(AwaitInFile("sidemodel.xml", "<effect sel=\"4\">"));

  const QJsonObject status = Status();
  EXPECT_TRUE(status["connected"].toBool());
  EXPECT_EQ(status["window"].toString(), "shown");
  const QJsonObject shownEffect = status["effect"].toObject();
  EXPECT_EQ(shownEffect["index"].toInt(), 5);
  EXPECT_EQ(shownEffect["brightness"].toInt(), 2);
  EXPECT_EQ(shownEffect["speed"].toInt(), 0);
  EXPECT_EQ(shownEffect["direction"].toInt(), 1);
  EXPECT_EQ(status["side"].toObject()["mode"].toInt(), 4);
  EXPECT_EQ(status["side"].toObject()["level"].toInt(), 3);
  EXPECT_EQ(Terminate(keyloom), 0);
}

struct RepeatCase {
  QStringList args;
  size_t reports;  // sent for this request, after the ones before it
};
std::ostream& operator<<(std::ostream& os, const RepeatCase& c) { return os << c.args.join(' ').toStdString(); }

// The command line sends what the window would send: a choice the window
// already shows sends nothing and leaves the files as they are.
TEST_F(ControlProcess, ARequestForWhatTheWindowAlreadyShowsSendsNothing) {
  const RepeatCase cases[] = {
      {{"--effect", "21"}, 1},
      {{"--effect", "21"}, 0},
      {{"--effect", "21", "--brightness", "5"}, 0},  // the stored brightness
      {{"--effect", "21", "--brightness", "2"}, 1},
      {{"--effect", "21", "--brightness", "2"}, 0},
      {{"--side", "0"}, 0},  // start-up's mode
      {{"--side", "0", "--level", "4"}, 0},
      {{"--side", "0", "--level", "6"}, 1},
      {{"--side", "0", "--level", "6"}, 0},
      {{"--side", "3"}, 1},
      {{"--side", "3"}, 0},
  };
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  for (const RepeatCase& c : cases) {
    const size_t before = ReportCount();
    const std::string effects = ReadWhole(program_ / "ledeffect.xml");
    const std::string side = ReadWhole(program_ / "sidemodel.xml");
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.exitCode, 0) << c << outcome.err;
    if (c.reports == 0) {
      QThread::msleep(300);  // a report would have gone out by now
      EXPECT_EQ(ReadWhole(program_ / "ledeffect.xml"), effects) << c;
      EXPECT_EQ(ReadWhole(program_ / "sidemodel.xml"), side) << c;
    } else {
      AwaitReports(before + c.reports);
      QThread::msleep(300);  // the lighting files are saved from a thread of their own
    }
    EXPECT_EQ(ReportsAfter(before).size(), c.reports) << c;
  }
  EXPECT_EQ(Terminate(keyloom), 0);
}

// Requests that come quicker than the keyboard's 100 ms pause reach it in
// the order they were made: a later effect never overtakes a side-light
// change made before it.
TEST_F(ControlProcess, QuickRequestsReachTheKeyboardInTheirOrder) {
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  const size_t before = ReportCount();
  fs::path socketPath;
  for (const auto& entry : fs::directory_iterator(runtime_)) {
    if (entry.path().extension() == ".socket") socketPath = entry.path();
  }
  ASSERT_FALSE(socketPath.empty());
  // What `keyloom --effect 2`, `--effect 4`, `--side 1` and `--effect 6` ask
  // for, each over a connection of its own as each would, without four
  // process starts between them.
  for (const char* request : {"effect 2", "effect 4", "side 1", "effect 6"}) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    ASSERT_TRUE(socket.waitForConnected(2000)) << request;
    socket.write(QByteArray(request) + '\n');
    socket.flush();
    while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
    }
    EXPECT_EQ(socket.readLine().trimmed().toStdString(), "ok") << request;
  }
  AwaitReports(before + 4);
  QThread::msleep(300);
  const std::vector<std::string> sent = ReportsAfter(before);
  // Effect 2 goes at once; a later one of its kind may take the place of one
  // still waiting, never that of one before a change of another kind.
  const std::vector<std::string> tail{"set-feature 07 ff ff 04 05 01 00 00", "set-feature 07 ff ff 20 00 00 41 00",
                                      "set-feature 07 ff ff 06 05 01 00 00"};
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()), tail);
  EXPECT_EQ(Terminate(keyloom), 0);
}

struct ConfiguredCase {
  const char* usb;  // config.xml's usb element
  bool connected;
};
std::ostream& operator<<(std::ostream& os, const ConfiguredCase& c) { return os << c.usb; }

// Where config.xml leaves the interface or the collection open, keyloom
// takes the keyboard's collection that takes the commands; a configured
// collection that cannot take them is no connection.
TEST_F(ControlProcess, TheStatusSaysConnectedOnlyWithACollectionThatTakesTheCommands) {
  const ConfiguredCase cases[] = {
      {R"(<usb vid="1A2B" pid="0001" interface="-1" subdevice="-1"/>)", true},
      {R"(<usb vid="1A2B" pid="0001" interface="1" subdevice="-1"/>)", true},
      {R"(<usb vid="1A2B" pid="0001" interface="0" subdevice="-1"/>)", false},
  };
  const std::string config = ReadWhole(program_ / "config.xml");
  const size_t usb = config.find("<usb ");
  ASSERT_NE(usb, std::string::npos);
  for (const ConfiguredCase& c : cases) {
    std::ofstream(program_ / "config.xml", std::ios::binary | std::ios::trunc)
        << config.substr(0, usb) << c.usb << config.substr(config.find("/>", usb) + 2);
    QProcess* keyloom = StartKeyloom();
    // The connection is made on the device thread: asked until the firmware
    // is known, or for a while.
    QJsonObject status = Status();
    QDeadlineTimer deadline(c.connected ? 5000 : 1000);
    while (status["firmware"].isNull() && !deadline.hasExpired()) {
      QThread::msleep(100);
      status = Status();
    }
    EXPECT_EQ(status["connected"].toBool(), c.connected) << c;
    if (c.connected) {
      EXPECT_EQ(status["firmware"].toString(), "1.2") << c;
    } else {
      EXPECT_TRUE(status["firmware"].isNull()) << c;
    }
    EXPECT_EQ(Terminate(keyloom), 0) << c;
  }
}

// Started before the keyboard is plugged in: keyloom runs unconnected, its
// key assignments inert; once the keyboard arrives it connects, reads the
// firmware and the assignments act.
TEST_F(ControlProcess, AKeyboardPluggedInAfterTheStartIsConnectedAndItsAssignmentsAct) {
  // F5 plays B.
  std::ofstream(program_ / "record.xml")
      << "<?xml version=\"1.0\"?>\n"
         "<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"B\">\n"
         "\t<step code=\"66\" state=\"0\" delay=\"0\" name=\"\"/>\n"
         "</record>\n";
  env_["KEYLOOM_VIRTUAL_KEYBOARD"] = "absent";
  env_["KEYLOOM_VIRTUAL_KEYBOARD_CONTROL"] = QString::fromStdString(control_.string());
  QElapsedTimer sinceStart;
  sinceStart.start();
  QProcess* keyloom = StartKeyloom();
  QJsonObject status = Status();
  EXPECT_FALSE(status["connected"].toBool());
  EXPECT_TRUE(status["firmware"].isNull());
  // F5 typed on another keyboard meanwhile reaches the desktop as it is.
  Control("other tap F5\n");
  EXPECT_EQ(AwaitKeys(2), (std::vector<std::string>{"key down 0x74 passed", "key up 0x74 passed"}));
  EXPECT_EQ(ReportCount(), 2u) << "nothing but the two key lines";

  // Past start-up's delayed effect (2 s), which went nowhere.
  QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 2500 - sinceStart.elapsed())));
  EXPECT_EQ(ReportCount(), 2u);
  Control("plug\n");
  AwaitReports(4);
  QThread::msleep(300);  // anything more would have come by now
  // The arrival opens the keyboard and asks its firmware version; the boxes
  // already show the current effect and side mode, so no lighting follows.
  EXPECT_EQ(ReportsAfter(2), (std::vector<std::string>{"set-feature 07 f1 00 00 00 00 00 00",
                                                       "get-feature 07 f1 00 00 00 00 00 00"}));
  status = Status();
  QDeadlineTimer deadline(5000);
  while (status["firmware"].isNull() && !deadline.hasExpired()) {
    QThread::msleep(100);
    status = Status();
  }
  EXPECT_TRUE(status["connected"].toBool());
  EXPECT_EQ(status["firmware"].toString(), "1.2");

  Control("tap F5\n");
  const std::vector<std::string> keys = AwaitKeys(6);
  const std::vector<std::string> acted(keys.begin() + 2, keys.end());
  const auto has = [&acted](const char* line) { return std::find(acted.begin(), acted.end(), line) != acted.end(); };
  EXPECT_TRUE(has("key down 0x74 swallowed"));
  EXPECT_TRUE(has("key up 0x74 swallowed"));
  EXPECT_TRUE(has("key down 0x42 injected"));
  EXPECT_TRUE(has("key up 0x42 injected"));
  EXPECT_EQ(Terminate(keyloom), 0);
}

// Profiles from the command line: made, listed, given a rule, brought into
// force and removed. The profile in force decides what a key does and what
// lighting the keyboard shows; the default profile's files stay as they were.
TEST_F(ControlProcess, ProfilesFromTheCommandLineDecideWhatAKeyDoesAndTheLighting) {
  const auto f5Sends = [](int key) {
    return "<?xml version=\"1.0\"?>\n<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"\">\n"
           "\t<step code=\"" + std::to_string(key) + "\" state=\"0\" delay=\"0\" name=\"\"/>\n</record>\n";
  };
  std::ofstream(program_ / "record.xml") << f5Sends(66);  // B
  env_["KEYLOOM_VIRTUAL_KEYBOARD_CONTROL"] = QString::fromStdString(control_.string());
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  const std::string standard = ReadWhole(program_ / "record.xml");

  // Only "Standard" so far, and nothing new on disk for it.
  Outcome listed = Run({"--profiles"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, R"({"active":"Standard","chosen":"Standard","profiles":[{"name":"Standard","rules":[]}]})"
                        "\n");
  EXPECT_EQ(Status()["profile"].toString(), "Standard");
  EXPECT_FALSE(fs::exists(program_ / "profiles"));

  // A new profile is a copy of the one in force; its name may be anything.
  const QString game = QString::fromUtf8("Game \"一\"");
  EXPECT_EQ(Run({"--profile-add", game}).exitCode, 0);
  const Outcome again = Run({"--profile-add", game.toUpper()});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_EQ(again.err, "keyloom: a profile of that name is there already\n");
  EXPECT_EQ(ReadWhole(program_ / "profiles" / "1" / "record.xml"), standard);
  std::ofstream(program_ / "profiles" / "1" / "record.xml") << f5Sends(67);  // C, in the copy
  EXPECT_EQ(Run({"--profile-match", game, "app=steam_app_730"}).exitCode, 0);
  listed = Run({"--profiles"});
  EXPECT_EQ(listed.out, R"({"active":"Standard","chosen":"Standard","profiles":[{"name":"Standard","rules":[]},)"
                        R"({"name":"Game \"一\"","rules":[{"app":"steam_app_730"}]}]})"
                        "\n");

  // Into force: its lighting goes to the keyboard, its F5 sends C.
  size_t before = ReportCount();
  EXPECT_EQ(Run({"--profile", QString::fromUtf8("game \"一\"")}).exitCode, 0);
  AwaitReports(before + 2);
  EXPECT_EQ(ReportsAfter(before), (std::vector<std::string>{"set-feature 07 ff ff 14 05 01 00 00",
                                                            "set-feature 07 ff ff 20 00 00 40 00"}));
  EXPECT_EQ(Status()["profile"].toString(), game);
  Control("tap F5\n");
  std::vector<std::string> keys = AwaitKeys(4);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "key down 0x43 injected"), keys.end());

  // What is not there is refused, and nothing changes.
  for (const QStringList& args : {QStringList{"--profile", "Nope"}, QStringList{"--profile-remove", "Standard"},
                                  QStringList{"--profile-unmatch", game, "exe=steam"}}) {
    EXPECT_EQ(Run(args).exitCode, 2) << args.join(' ').toStdString();
  }
  EXPECT_EQ(Status()["profile"].toString(), game);

  // Removing the profile in force brings "Standard" back: F5 sends B again.
  EXPECT_EQ(Run({"--profile-remove", game}).exitCode, 0);
  EXPECT_EQ(Status()["profile"].toString(), "Standard");
  EXPECT_FALSE(fs::exists(program_ / "profiles" / "1"));
  Control("tap F5\n");
  keys = AwaitKeys(8);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "key down 0x42 injected"), 1);
  EXPECT_EQ(ReadWhole(program_ / "record.xml"), standard);
  EXPECT_EQ(Terminate(keyloom), 0);
}

// keyloom starts with the profile it had when it ended, its lighting and
// its assignments.
TEST_F(ControlProcess, AProfileInForceIsInForceAgainAfterARestart) {
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  ASSERT_EQ(Run({"--profile-add", "Night"}).exitCode, 0);
  ASSERT_EQ(Run({"--profile", "Night"}).exitCode, 0);
  ASSERT_EQ(Run({"--effect", "5"}).exitCode, 0);  // saved in the profile's folder
  ASSERT_EQ(Run({"--quit"}).exitCode, 0);
  ASSERT_TRUE(keyloom->waitForFinished(5000));
  const std::string standard = ReadWhole(program_ / "ledeffect.xml");

  keyloom = StartKeyloom();
  const QJsonObject status = Status();
  EXPECT_EQ(status["profile"].toString(), "Night");
  EXPECT_EQ(status["effect"].toObject()["index"].toInt(), 5);
  EXPECT_NE(ReadWhole(program_ / "profiles" / "1" / "ledeffect.xml").find("sel=\"5\""), std::string::npos);
  EXPECT_EQ(ReadWhole(program_ / "ledeffect.xml"), standard);
  EXPECT_EQ(standard.find("sel=\"5\""), std::string::npos);
  EXPECT_EQ(Terminate(keyloom), 0);
}

// On an X11 desktop the profiles follow the focused window: the profile
// whose rule names it comes into force, its assignments act; a window no
// rule names brings back the profile chosen by hand.
TEST_F(ControlProcess, OnX11TheProfileOfTheFocusedWindowIsInForce) {
  if (!test::X11Desktop::Available()) GTEST_SKIP() << "no Xvfb or no openbox";
  test::X11Desktop desktop;
  ASSERT_EQ(desktop.Start(), "");
  const xcb_window_t game = desktop.Window("steam_app_730", "Steam");
  const xcb_window_t editor = desktop.Window("gedit", "Gedit");
  env_["DISPLAY"] = QString::fromStdString(desktop.Display());
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  EXPECT_EQ(Status()["focus"].toString(), "x11");
  ASSERT_EQ(Run({"--profile-add", "Game"}).exitCode, 0);
  ASSERT_EQ(Run({"--profile-match", "Game", "app=STEAM_APP_730"}).exitCode, 0);

  const auto awaitProfile = [this](const QString& name) {
    QDeadlineTimer deadline(5000);
    QString now;
    while ((now = Status()["profile"].toString()) != name && !deadline.hasExpired()) QThread::msleep(50);
    return now;
  };
  desktop.Activate(game);
  EXPECT_EQ(awaitProfile("Game"), "Game");
  desktop.Activate(editor);
  EXPECT_EQ(awaitProfile("Standard"), "Standard");
  desktop.Activate(game);
  EXPECT_EQ(awaitProfile("Game"), "Game");
  EXPECT_EQ(Terminate(keyloom), 0);
}

TEST_F(ControlProcess, StopMacrosEndsAPlayingMacroAndReleasesWhatItHeld) {
  // F5: Ctrl down, then ten seconds until C, then both up.
  std::ofstream(program_ / "record.xml")
      << "<?xml version=\"1.0\"?>\n"
         "<record code=\"116\" type=\"0\" repeat=\"1\" mode=\"0\" name=\"F5\" group=\"Slow copy\">\n"
         "\t<step code=\"162\" state=\"0\" delay=\"10000\" name=\"CtrlLeft\"/>\n"
         "\t<step code=\"67\" state=\"0\" delay=\"0\" name=\"C\"/>\n"
         "\t<step code=\"67\" state=\"1\" delay=\"0\" name=\"C\"/>\n"
         "\t<step code=\"162\" state=\"1\" delay=\"0\" name=\"CtrlLeft\"/>\n"
         "</record>\n";
  env_["KEYLOOM_VIRTUAL_KEYBOARD_CONTROL"] = QString::fromStdString(control_.string());
  QProcess* keyloom = StartKeyloom();
  Control("tap F5\n");
  // F5's own two lines, then Ctrl pressed by the macro, in whichever order
  // the log got them.
  std::vector<std::string> keys = AwaitKeys(3);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "key down 0xa2 injected"), keys.end());
  QElapsedTimer since;
  since.start();
  const Outcome stop = Run({"--stop-macros"});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  // The rest turns into key ups at once: Ctrl is let go long before its ten
  // seconds, and C is never pressed.
  keys = AwaitKeys(6);
  EXPECT_LT(since.elapsed(), 5000);
  const std::vector<std::string> after(keys.begin() + 3, keys.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "key up 0xa2 injected"), after.end());
  EXPECT_EQ(std::find(after.begin(), after.end(), "key down 0x43 injected"), after.end());
  EXPECT_EQ(Terminate(keyloom), 0);
}

TEST_F(ControlProcess, HideShowAndQuitActOnTheWindowAndQuitWaitsForTheEnd) {
  QProcess* keyloom = StartKeyloom();
  EXPECT_EQ(Run({"--hide"}).exitCode, 0);
  EXPECT_EQ(Status()["window"].toString(), "hidden");
  EXPECT_EQ(Run({"--show"}).exitCode, 0);
  EXPECT_EQ(Status()["window"].toString(), "shown");

  const Outcome quit = Run({"--quit"});
  EXPECT_EQ(quit.exitCode, 0) << quit.err;
  // --quit returns once keyloom has gone, its files saved.
  EXPECT_TRUE(keyloom->waitForFinished(2000));
  EXPECT_EQ(keyloom->exitCode(), 0);
  const Outcome after = Run({"--status"});
  EXPECT_EQ(after.exitCode, 1);
  EXPECT_EQ(after.err, "keyloom: keyloom is not running\n");
}

struct BadCase {
  QStringList args;
  const char* error;  // the whole line on standard error
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.args.join(' ').toStdString(); }

// Refused before anything is asked of the running keyloom: nothing reaches
// the keyboard, no file changes.
TEST_F(ControlProcess, BadValuesGetOneLineAndExitTwoAndChangeNothing) {
  const BadCase cases[] = {
      {{"--effect", "22"}, "the effect must be 0 to 21, not 22"},
      {{"--effect", "5", "--brightness", "6"}, "the brightness must be 0 to 5, not 6"},
      {{"--effect", "0", "--speed", "1"}, "effect 0 has no speed"},
      {{"--side", "3", "--level", "x"}, "--level takes a whole number, not 'x'"},
      {{"--effect", "5", "--quit"},
       "one action at a time: --effect, --side, --show, --hide, --quit, --status, --stop-macros, --profile, "
       "--profiles, --profile-add, --profile-remove, --profile-match, --profile-unmatch, --autostart or --version"},
      {{"--profile", " "}, "a profile's name is 1 to 40 characters of UTF-8 without control characters"},
      {{"--profile-add", std::string(41, 'x').c_str()},
       "a profile's name is 1 to 40 characters of UTF-8 without control characters"},
      {{"--profile-match", "Game", "class=steam"},
       "a rule is app=<app id or window class>, exe=<program> or title=<pattern>"},
      {{"--profile-match", "Game"}, "--profile-match needs a profile and a rule: app=..., exe=... or title=..."},
  };
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  const size_t before = ReportCount();
  const std::string effects = ReadWhole(program_ / "ledeffect.xml");
  const std::string side = ReadWhole(program_ / "sidemodel.xml");

  for (const BadCase& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.exitCode, 2) << c;
    EXPECT_EQ(outcome.out, "") << c;
    EXPECT_EQ(outcome.err, std::string("keyloom: ") + c.error + " (see keyloom --help)\n");
  }
  QThread::msleep(300);  // a report would have gone out by now
  EXPECT_EQ(ReportCount(), before);
  EXPECT_EQ(ReadWhole(program_ / "ledeffect.xml"), effects);
  EXPECT_EQ(ReadWhole(program_ / "sidemodel.xml"), side);
  EXPECT_EQ(keyloom->state(), QProcess::Running);
  EXPECT_EQ(Terminate(keyloom), 0);
}
TEST_F(ControlProcess, WithNoKeyloomRunningEachRequestSaysSoInOneLineAndStartsNothing) {
  for (const QStringList& args : {QStringList{"--effect", "3"}, QStringList{"--side", "1"}, QStringList{"--show"},
                                  QStringList{"--hide"}, QStringList{"--quit"}, QStringList{"--status"}}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "keyloom: keyloom is not running\n");
  }
  // Not one of them became a keyloom: no socket, no data files.
  EXPECT_FALSE(IsListening());
  EXPECT_FALSE(fs::exists(program_ / "ledeffect.xml"));
}

// A flood of silent connections, held open, neither takes keyloom's socket
// away nor keeps the command line out for long.
TEST_F(ControlProcess, AFloodOfSilentConnectionsLeavesKeyloomReachable) {
  QProcess* keyloom = StartKeyloom();
  // The usual limit of a desktop session, whatever this machine allows.
  rlimit limit{};
  ASSERT_EQ(prlimit(static_cast<pid_t>(keyloom->processId()), RLIMIT_NOFILE, nullptr, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
  ASSERT_EQ(prlimit(static_cast<pid_t>(keyloom->processId()), RLIMIT_NOFILE, &limit, nullptr), 0);
  const fs::path socket = SocketPath();
  ASSERT_FALSE(socket.empty());
  {
    const ConnectionFlood flood(socket, 1200);
    EXPECT_GT(flood.Made(), 100u);
    QElapsedTimer took;
    took.start();
    const Outcome status = Run({"--status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_TRUE(fs::is_socket(socket));
    std::printf("--status during a flood of %zu connections: %lld ms\n", flood.Made(),
                static_cast<long long>(took.elapsed()));
  }
  EXPECT_EQ(Run({"--hide"}).exitCode, 0);
  EXPECT_EQ(Run({"--show"}).exitCode, 0);
  EXPECT_EQ(Status()["window"].toString(), "shown");
  const Outcome quit = Run({"--quit"});
  EXPECT_EQ(quit.exitCode, 0) << quit.err;
  EXPECT_TRUE(keyloom->waitForFinished(5000));
}

// The CPU time `pid` has used so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // utime and stime are the 14th and 15th fields, counted after the
  // command's closing parenthesis (its name may hold blanks).
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Out of descriptors, keyloom cannot take the connections that come in:
// they wait in the socket's queue. It keeps its socket and does not spin
// on them, and answers as soon as descriptors are free again.
TEST_F(ControlProcess, OutOfDescriptorsKeyloomKeepsItsSocketAndAnswersOnceItHasSome) {
  QProcess* keyloom = StartKeyloom();
  const pid_t pid = static_cast<pid_t>(keyloom->processId());
  const fs::path socket = SocketPath();
  ASSERT_FALSE(socket.empty());
  rlimit saved{};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &saved), 0);
  // No descriptor to spare: the next connection cannot be taken.
  rlim_t open = 0;
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++open;
  rlimit tight = saved;
  tight.rlim_cur = open;
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);
  const auto inode = [&socket] {
    struct stat st {};
    return ::stat(socket.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t first = inode();
  ASSERT_NE(first, ino_t{0});
  {
    const ConnectionFlood flood(socket, 5);
    ASSERT_EQ(flood.Made(), 5u);
    const long before = CpuTicks(pid);
    QThread::msleep(2000);
    const long used = CpuTicks(pid) - before;
    // A server that kept trying at once would use the whole 2 s.
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 2) << "ticks of CPU time while starved: " << used;
    EXPECT_EQ(inode(), first);
  }
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &saved, nullptr), 0);
  const Outcome status = Run({"--status"});
  EXPECT_EQ(status.exitCode, 0) << status.err;
  EXPECT_EQ(inode(), first);
  EXPECT_EQ(Run({"--hide"}).exitCode, 0);
  EXPECT_EQ(Run({"--show"}).exitCode, 0);
  const Outcome quit = Run({"--quit"});
  EXPECT_EQ(quit.exitCode, 0) << quit.err;
  EXPECT_TRUE(keyloom->waitForFinished(5000));
}

// Without a word within 2 s a connection is let go.
TEST_F(ControlProcess, ASilentConnectionIsLetGoSoon) {
  QProcess* keyloom = StartKeyloom();
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(SocketPath().string()));
  ASSERT_TRUE(socket.waitForConnected(2000));
  QElapsedTimer held;
  held.start();
  EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(8000));
  EXPECT_LT(held.elapsed(), 4000);
  EXPECT_GE(held.elapsed(), 1500);
  EXPECT_EQ(Terminate(keyloom), 0);
}

// After kill -9 the socket file stays behind; the command line still knows
// at once that nobody is there.
TEST_F(ControlProcess, AfterAKilledKeyloomTheCommandLineSaysNotRunningAtOnce) {
  QProcess* keyloom = StartKeyloom();
  keyloom->kill();
  keyloom->waitForFinished(kStartTimeoutMs);
  ASSERT_TRUE(fs::is_socket(SocketPath()));
  for (const QStringList& args : {QStringList{"--status"}, QStringList{"--effect", "3"}, QStringList{"--quit"}}) {
    QElapsedTimer took;
    took.start();
    const Outcome outcome = Run(args);
    const qint64 ms = took.elapsed();
    EXPECT_EQ(outcome.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_EQ(outcome.err, "keyloom: keyloom is not running\n");
    EXPECT_LT(ms, 2000) << args.join(' ').toStdString();
    std::printf("%s after kill -9: %lld ms\n", args.join(' ').toUtf8().constData(), static_cast<long long>(ms));
  }
}

// A line over 1,024 bytes is refused whole: not its head, nothing at all.
TEST_F(ControlProcess, AnOverlongRequestIsRefusedWholeAndChangesNothing) {
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  const size_t before = ReportCount();
  const std::string effects = ReadWhole(program_ / "ledeffect.xml");
  const QJsonObject status = Status();

  const struct {
    QByteArray line;
    const char* answer;
  } cases[] = {
      {"effect 7 brightness=1" + QByteArray(1010, ' ') + "speed=0\n", "bad"},
      {"effect 7 brightness=1 " + QByteArray(1100, 'x') + "\n", "bad"},
      {"effect 7 brightness=1 " + QByteArray(3000, ' '), "bad"},  // and no end of line
  };
  for (const auto& c : cases) EXPECT_EQ(AskOverTheSocket(c.line), c.answer) << c.line.size();
  QThread::msleep(300);  // a report would have gone out by now
  EXPECT_EQ(ReportCount(), before);
  EXPECT_EQ(ReadWhole(program_ / "ledeffect.xml"), effects);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Terminate(keyloom), 0);
}

// "ok" means saved: killed right after the answer, the file has the change.
TEST_F(ControlProcess, AnEffectAnsweredOkIsOnDiskEvenWhenKeyloomIsKilledRightAfter) {
  for (int round = 0; round < 20; ++round) {
    QProcess* keyloom = StartKeyloom();
    const int brightness = round % 5 + 1;
    const int effect = 5 + round % 2;
    const Outcome outcome = Run({"--effect", QString::number(effect), "--brightness", QString::number(brightness)});
    keyloom->kill();
    keyloom->waitForFinished(kStartTimeoutMs);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string file = ReadWhole(program_ / "ledeffect.xml");
    EXPECT_NE(file.find("<effect sel=\"" + std::to_string(effect) + "\">"), std::string::npos)
        << "round " << round << "\n" << file;
    // The effect's own item, counted from the top: the brightness given.
    size_t at = 0;
    for (int item = 0; item <= effect && at != std::string::npos; ++item) at = file.find("<item ", at + 1);
    ASSERT_NE(at, std::string::npos) << file;
    const std::string item = file.substr(at, file.find('>', at) - at);
    EXPECT_NE(item.find("brightness=\"" + std::to_string(brightness) + "\""), std::string::npos)
        << "round " << round << ": " << item;
    fs::remove(reportShown_);
  }
}

// A change that cannot be saved is made, and the command line says it was
// not saved, rather than "ok".
TEST_F(ControlProcess, AnEffectThatCannotBeSavedIsSaidSo) {
  QProcess* keyloom = StartKeyloom();
  AwaitStartupReports();
  // A folder in the file's place: no save can replace it, whoever runs keyloom.
  fs::remove(program_ / "ledeffect.xml");
  fs::create_directory(program_ / "ledeffect.xml");
  const Outcome outcome = Run({"--effect", "6", "--brightness", "2"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "keyloom: keyloom made the change but could not save it\n");
  EXPECT_EQ(Status()["effect"].toObject()["index"].toInt(), 6);
  EXPECT_EQ(Terminate(keyloom), 0);
}

TEST_F(ControlProcess, HelpAndVersionNeedNoKeyloomAndNoDisplay) {
  env_["QT_QPA_PLATFORM"] = "no-such-platform";  // a window would fail to start
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "keyloom " KEYLOOM_VERSION "\n");
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: keyloom [-hid]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome status = Run({"--status"});
  EXPECT_EQ(status.err, "keyloom: keyloom is not running\n");
}

}  // namespace
}  // namespace keyloom
