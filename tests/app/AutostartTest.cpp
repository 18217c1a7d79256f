#include "app/Autostart.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFileWriter.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

struct QuoteCase {
  const char* argument;
  const char* inExecKey;  // as it stands in the file
};

TEST(Autostart, ExecArgumentsAreQuotedAndEscapedForTheKeyAndItsString) {
  const QuoteCase cases[] = {
      {"/usr/bin/keyloom", "/usr/bin/keyloom"},
      {"/opt/my apps/keyloom", R"("/opt/my apps/keyloom")"},
      {"/opt/100%/keyloom", "/opt/100%%/keyloom"},
      // Inside quotes '"', '`', '$' and '\' take a backslash; the string
      // value then doubles every backslash.
      {R"(/opt/a"b/keyloom)", R"("/opt/a\\"b/keyloom")"},
      {"/opt/$HOME/keyloom", R"("/opt/\\$HOME/keyloom")"},
      {R"(/opt/back\slash/keyloom)", R"("/opt/back\\\\slash/keyloom")"},
      {"/opt/it's/keyloom", R"("/opt/it's/keyloom")"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.inExecKey) << c.argument;
}

TEST(Autostart, OnlyAnAbsolutePathWithoutControlCharactersMakesAnEntry) {
  EXPECT_NE(AutostartEntryText("/usr/bin/keyloom").find("\nExec=/usr/bin/keyloom -hid\n"), std::string::npos);
  EXPECT_EQ(AutostartEntryText("keyloom"), "");
  EXPECT_EQ(AutostartEntryText(""), "");
  EXPECT_EQ(AutostartEntryText("/opt/a\nExec=evil/keyloom"), "");
}

TEST(Autostart, OnWritesAValidEntryThatStartsKeyloomHiddenAndOffRemovesIt) {
  test::TempDir dir;
  const std::string configHome = (dir.path() / "config").string();
  const std::string program = (dir.path() / "my apps" / "keyloom").string();
  const std::unique_ptr<platform::IAtomicFileWriter> writer = platform::MakeAtomicFileWriter();

  const AutostartResult on = SwitchAutostart(true, configHome, program, *writer);
  ASSERT_TRUE(on.ok) << on.message;
  const fs::path entry = fs::path(configHome) / "autostart" / "org.keyloom.keyloom.desktop";
  EXPECT_EQ(on.message, "keyloom starts hidden at login (" + entry.string() + ")");
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nExec=\"" + program + "\" -hid\n"), std::string::npos) << text.str();

  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (!validator.isEmpty()) {
    QProcess validate;
    validate.start(validator, {QString::fromStdString(entry.string())});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    EXPECT_EQ(validate.readAllStandardOutput(), "");
  }

  // Switching on again rewrites the same entry; off removes it, twice is fine.
  EXPECT_TRUE(SwitchAutostart(true, configHome, program, *writer).ok);
  const AutostartResult off = SwitchAutostart(false, configHome, program, *writer);
  EXPECT_TRUE(off.ok);
  EXPECT_EQ(off.message, "keyloom no longer starts at login");
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(SwitchAutostart(false, configHome, program, *writer).ok);
}

// An entry linked to another of the user's files (~/.bashrc, say): the
// switch refuses with the reason and that file keeps its every byte.
TEST(Autostart, AnEntryThatIsALinkIsNeverWrittenThrough) {
  test::TempDir dir;
  const std::string configHome = (dir.path() / "config").string();
  const std::string bashrc = dir.Write("home/.bashrc", "alias ll='ls -l'\n");
  fs::create_directories(fs::path(configHome) / "autostart");
  const fs::path entry = fs::path(configHome) / "autostart" / "org.keyloom.keyloom.desktop";
  fs::create_symlink(bashrc, entry);
  const std::unique_ptr<platform::IAtomicFileWriter> writer = platform::MakeAtomicFileWriter();

  const AutostartResult on = SwitchAutostart(true, configHome, "/usr/bin/keyloom", *writer);
  EXPECT_FALSE(on.ok);
  EXPECT_EQ(on.message, "cannot write " + entry.string() + " (a symbolic link, which keyloom never writes through)");
  EXPECT_EQ(dir.Read("home/.bashrc"), "alias ll='ls -l'\n");
  EXPECT_TRUE(fs::is_symlink(entry));
}

TEST(Autostart, WithoutAConfigurationFolderNothingIsWritten) {
  const std::unique_ptr<platform::IAtomicFileWriter> writer = platform::MakeAtomicFileWriter();
  const AutostartResult result = SwitchAutostart(true, "", "/usr/bin/keyloom", *writer);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
}

}  // namespace
}  // namespace keyloom
