// The built program with the virtual keyboard: what reaches the keyboard at
// start-up, unplugging it ending the program in order, and keys typed on it
// going through the program's key assignments.
#include <gtest/gtest.h>

#include <QProcess>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/KeyboardLog.h"
#include "support/ProgramCopy.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;


// The built program copied into a folder of its own, run with the virtual
// keyboard, its log and its control pipe in a private runtime folder.
class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    fs::create_directories(program);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    test::CopyProgramFolder(program);
  }
  ~EndToEnd() override {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
  }

  void Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD", "1");
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD_LOG", QString::fromStdString(log.string()));
    env.insert("KEYLOOM_VIRTUAL_KEYBOARD_CONTROL", QString::fromStdString(control.string()));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString((program / "keyloom").string()), {});
    ASSERT_TRUE(p.waitForStarted(15000));
  }

  // Waits until the log has `count` lines that `keep` keeps; those lines.
  template <typename Keep>
  std::vector<std::string> WaitForLines(size_t count, Keep keep) {
    return test::WaitForKeyboardLogLines(log, count, keep, 15000, [this] { return p.state() == QProcess::Running; });
  }
  std::vector<std::string> WaitForReports(size_t count) { return WaitForLines(count, test::IsReportLine); }
  std::vector<std::string> WaitForKeys(size_t count) { return WaitForLines(count, test::IsKeyLine); }

  void Control(const std::string& commands) {
    const int fd = ::open(control.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    ::close(fd);
  }

  void UnplugAndExpectACleanEnd() {
    Control("unplug\n");
    ASSERT_TRUE(p.waitForFinished(15000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
  }

  test::TempDir folder;
  const fs::path program = folder.path() / "program";
  const fs::path runtime = folder.path() / "runtime";
  const fs::path log = runtime / "keyboard.log";
  const fs::path control = runtime / "keyboard.ctl";
  QProcess p;
};

// The firmware query, the stored effect and side mode, and 2000 ms later
// the start-up effect.
const std::vector<std::string> kStartupReports = {
    "set-feature 07 f1 00 00 00 00 00 00", "get-feature 07 f1 00 00 00 00 00 00",
    "set-feature 07 ff ff 14 05 01 00 00", "set-feature 07 ff ff 20 00 00 40 00",
    "set-feature 07 ff ff 00 05 01 00 01"};

TEST_F(EndToEnd, StartupTrafficReachesTheVirtualKeyboardAndUnpluggingEndsTheProgram) {
  Start();
  EXPECT_EQ(WaitForReports(5), kStartupReports);
  EXPECT_TRUE(fs::exists(program / "ledeffect.xml"));
  UnplugAndExpectACleanEnd();
}

TEST_F(EndToEnd, KeyTypedOnTheVirtualKeyboardPlaysItsAssignmentAndOthersPass) {
  {
    std::ofstream records(program / "record.xml");
    records << "<?xml version=\"1.0\"?>\n"
               "<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"B\">\n"
               "\t<step code=\"66\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "</record>\n";
  }
  Start();
  ASSERT_EQ(WaitForReports(5), kStartupReports) << "the program is up";

  Control("tap F5\ntap Shft\ntap a\n");
  std::vector<std::string> keys = WaitForKeys(6);
  const auto has = [&keys](const char* line) { return std::find(keys.begin(), keys.end(), line) != keys.end(); };
  EXPECT_TRUE(has("key down 0x42 injected"));
  EXPECT_TRUE(has("key up 0x42 injected"));
  EXPECT_TRUE(has("key down 0x74 swallowed"));
  EXPECT_TRUE(has("key up 0x74 swallowed"));
  EXPECT_TRUE(has("key down 0x41 passed"));
  EXPECT_TRUE(has("key up 0x41 passed"));
  EXPECT_FALSE(has("key down 0x74 passed"));
  EXPECT_FALSE(has("key up 0x74 passed"));

  UnplugAndExpectACleanEnd();
  const std::string errors = p.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("unknown key \"Shft\""), std::string::npos) << errors;
  EXPECT_EQ(WaitForKeys(0).size(), 6u) << "nothing more: injected keys never came back to the hook";
}

// Targets captured as extended keys come out as those keys, and a key
// pressed while a click-to-stop macro plays is let go again: the keyboard's
// log shows each injected key down with its up.
TEST_F(EndToEnd, ExtendedTargetsAndAKeyPressedDuringClickToStopPlaybackAreReleased) {
  {
    std::ofstream records(program / "record.xml");
    records << "<?xml version=\"1.0\"?>\n"
               "<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"Pad Enter\">\n"
               "\t<item code=\"269\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "</record>\n"
               "<record code=\"117\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F6\" group=\"CtrlRight\">\n"
               "\t<item code=\"419\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "</record>\n"
               "<record code=\"118\" type=\"0\" repeat=\"1\" mode=\"1\" name=\"F7\" group=\"Group 0\">\n"
               "\t<item code=\"67\" state=\"0\" delay=\"60000\" name=\"C\"/>\n"
               "\t<item code=\"67\" state=\"1\" delay=\"0\" name=\"C\"/>\n"
               "</record>\n"
               "<record code=\"119\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F8\" group=\"B\">\n"
               "\t<item code=\"66\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "</record>\n";
  }
  Start();
  ASSERT_EQ(WaitForReports(5), kStartupReports) << "the program is up";

  Control("tap F5\ntap F6\ntap F7\n");
  const auto injected = [](const std::string& line) { return line.find(" injected") != std::string::npos; };
  EXPECT_EQ(WaitForLines(5, injected),
            (std::vector<std::string>{"key down 0x10d injected", "key up 0x10d injected", "key down 0x1a3 injected",
                                      "key up 0x1a3 injected", "key down 0x43 injected"}));
  // C is held for a minute; F8's release stops the macro and lets B go.
  Control("down F8\nup F8\n");
  const std::vector<std::string> keys = WaitForLines(8, injected);
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[5], "key down 0x42 injected");
  const std::vector<std::string> releases(keys.begin() + 6, keys.end());
  EXPECT_TRUE(std::is_permutation(releases.begin(), releases.end(),
                                  std::vector<std::string>{"key up 0x42 injected", "key up 0x43 injected"}.begin()));
  const std::vector<std::string> all = WaitForKeys(0);
  EXPECT_NE(std::find(all.begin(), all.end(), "key up 0x77 swallowed"), all.end());

  UnplugAndExpectACleanEnd();
}

// Unplugging the keyboard while keyloom holds keys down for the user (a
// single key held, a macro between its press and its release, a
// combination held) ends the program with every one of those keys let go:
// for each key down keyloom sent, the log shows its key up. (Keys the user
// holds that went to the system unchanged are the system's to release with
// the keyboard; keyloom never sent them.)
struct HeldCase {
  const char* name;
  const char* typed;   // control lines
  size_t downs;        // key downs keyloom sends for them
};
std::ostream& operator<<(std::ostream& out, const HeldCase& c) { return out << c.name; }

class UnpluggedWhileHeld : public EndToEnd, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(UnpluggedWhileHeld, LeavesNoKeyHeldThatKeyloomPressed) {
  {
    std::ofstream records(program / "record.xml");
    records << "<?xml version=\"1.0\"?>\n"
               // F5: B, held while F5 is.
               "<record code=\"116\" type=\"1\" repeat=\"0\" mode=\"0\" name=\"F5\" group=\"B\">\n"
               "\t<item code=\"66\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "</record>\n"
               // F6: a macro that holds the left Ctrl for a minute.
               "<record code=\"117\" type=\"0\" repeat=\"1\" mode=\"0\" name=\"F6\" group=\"Hold\">\n"
               "\t<item code=\"162\" state=\"0\" delay=\"60000\" name=\"CtrlLeft\"/>\n"
               "\t<item code=\"162\" state=\"1\" delay=\"0\" name=\"CtrlLeft\"/>\n"
               "</record>\n"
               // F7: Ctrl+C, pressed while F7 is down.
               "<record code=\"118\" type=\"3\" repeat=\"0\" mode=\"0\" name=\"F7\" group=\"Copy\">\n"
               "\t<item code=\"17\" state=\"1\" delay=\"1\" name=\"\"/>\n"
               "\t<item code=\"67\" state=\"1\" delay=\"2\" name=\"\"/>\n"
               "\t<item code=\"17\" state=\"0\" delay=\"0\" name=\"\"/>\n"
               "\t<item code=\"67\" state=\"0\" delay=\"1\" name=\"\"/>\n"
               "</record>\n";
  }
  Start();
  ASSERT_EQ(WaitForReports(5), kStartupReports) << "the program is up";
  Control(GetParam().typed);
  const auto injectedDown = [](const std::string& line) {
    return line.rfind("key down ", 0) == 0 && line.find(" injected") != std::string::npos;
  };
  ASSERT_EQ(WaitForLines(GetParam().downs, injectedDown).size(), GetParam().downs);

  UnplugAndExpectACleanEnd();
  // Each key keyloom pressed is up again, as often as it went down.
  std::map<std::string, int> held;
  for (const std::string& line : WaitForKeys(0)) {
    if (line.find(" injected") == std::string::npos) continue;
    const std::string code = line.substr(line.find("0x"), line.find(' ', line.find("0x")) - line.find("0x"));
    held[code] += line.rfind("key down ", 0) == 0 ? 1 : -1;
  }
  for (const auto& [code, count] : held) EXPECT_EQ(count, 0) << code << " is left held";
}

INSTANTIATE_TEST_SUITE_P(Keys, UnpluggedWhileHeld,
                         ::testing::Values(HeldCase{"ASingleKeyHeld", "down F5\n", 1},
                                           HeldCase{"AMacroBetweenItsPressAndRelease", "tap F6\n", 1},
                                           HeldCase{"ACombinationHeld", "down F7\n", 2},
                                           // The combination waits behind the macro's minute
                                           // and is never sent.
                                           HeldCase{"AllAtOnceWithAKeyPassedToTheSystem",
                                                    "down F5\ntap F6\ndown F7\ndown a\n", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom
