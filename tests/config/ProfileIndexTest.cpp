#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProfileListing.h"
#include "config/ProfileIndex.h"
#include "config/SaveFailureLog.h"
#include "platform/AtomicFileWriter.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

// The system's writer, noting which files it wrote.
class NotingWriter : public platform::IAtomicFileWriter {
 public:
  bool Write(const std::string& path, std::string_view bytes) override {
    written.push_back(fs::path(path).filename().string());
    return platform::SystemAtomicFileWriter().Write(path, bytes);
  }
  bool CreateNew(const std::string& path, std::string_view bytes) override {
    written.push_back(fs::path(path).filename().string());
    return platform::SystemAtomicFileWriter().CreateNew(path, bytes);
  }
  std::vector<std::string> written;
};

using test::Listed;

std::vector<std::string> Backups(const fs::path& folder) {
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("profiles.xml.bad-")) backups.push_back(name);
  }
  return backups;
}

const std::string kWritten =
    "<?xml version=\"1.0\"?>\n"
    "<profiles chosen=\"Standard\" active=\"Counter\">\n"
    "\t<profile name=\"Standard\" />\n"
    "\t<profile name=\"Counter\" folder=\"1\">\n"
    "\t\t<rule app=\"steam_app_730\" />\n"
    "\t\t<rule exe=\"cs2\" title=\"*Deathmatch*\" />\n"
    "\t</profile>\n"
    "</profiles>\n";

class ProfileIndexFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("profiles/profiles.xml"); }
  test::TempDir dir;
  SaveFailureLog failures;
  ScopedSaveFailureLog scoped{failures};
};

TEST_F(ProfileIndexFile, EditsThenSave_ShouldWriteTheDocumentedFormat) {
  ProfileIndex index;
  index.Load(Path());
  ASSERT_EQ(index.Add("Counter"), ProfileEdit::Ok);
  ASSERT_EQ(index.SetRules("counter", {{"steam_app_730", "", ""}, {"", "cs2", "*Deathmatch*"}}), ProfileEdit::Ok);
  ASSERT_EQ(index.SetActive("COUNTER"), ProfileEdit::Ok);
  ASSERT_TRUE(index.Save()) << "the folder profiles/ is made for the index";
  EXPECT_EQ(dir.Read("profiles/profiles.xml"), kWritten);
}

// What keyloom writes, it reads back as it was: loading and saving again
// writes nothing at all.
TEST_F(ProfileIndexFile, WrittenFiles_ShouldRoundTripWithoutAWrite) {
  const std::vector<std::string> files = {
      kWritten,
      "<?xml version=\"1.0\"?>\n"
      "<profiles chosen=\"Standard\" active=\"Standard\">\n"
      "\t<profile name=\"Standard\">\n"
      "\t\t<rule exe=\"explorer\" />\n"
      "\t</profile>\n"
      "</profiles>\n",
      "<?xml version=\"1.0\"?>\n"
      "<profiles chosen=\"中文 &quot;/..\\\" active=\"Standard\">\n"
      "\t<profile name=\"Standard\" />\n"
      "\t<profile name=\"b\" folder=\"7\" />\n"
      "\t<profile name=\"中文 &quot;/..\\\" folder=\"12\">\n"
      "\t\t<rule title=\"&lt;?*&amp;>\" />\n"
      "\t</profile>\n"
      "\t<profile name=\"..\" folder=\"3\" />\n"
      "</profiles>\n",
      "<?xml version=\"1.0\"?>\n"
      "<profiles chosen=\"Standard\" active=\"Standard\">\n"
      "\t<profile name=\"Standard\" />\n"
      "</profiles>\n",
  };
  for (const std::string& text : files) {
    dir.Write("profiles/profiles.xml", text);
    NotingWriter noting;
    ProfileIndex index;
    index.SetFileWriter(&noting);
    EXPECT_TRUE(index.Load(Path())) << text;
    EXPECT_TRUE(index.Save()) << text;
    EXPECT_EQ(dir.Read("profiles/profiles.xml"), text);
    EXPECT_TRUE(noting.written.empty()) << text;
    EXPECT_TRUE(Backups(dir.path() / "profiles").empty()) << text;
  }
}

TEST_F(ProfileIndexFile, NamesOfElementsAndAttributes_ShouldBeReadWithoutRegardToCase) {
  dir.Write("profiles/profiles.xml",
            "<PROFILES Chosen=\"counter\" ACTIVE=\"nobody\"><Profile NAME=\" Counter \" Folder=\"4\">"
            "<RULE EXE=\"cs2\"/></Profile></PROFILES>");
  ProfileIndex index;
  EXPECT_TRUE(index.Load(Path()));
  EXPECT_EQ(Listed(index), "Standard: Counter:4");
  EXPECT_EQ(index.Chosen().name, "Counter");
  EXPECT_EQ(index.Active().name, "Standard") << "an unknown name falls back to the default";
  ASSERT_EQ(index.profiles()[1].rules.size(), 1u);
  EXPECT_EQ(index.profiles()[1].rules[0].exe, "cs2");
  EXPECT_TRUE(index.Save());
  EXPECT_TRUE(Backups(dir.path() / "profiles").empty()) << "nothing was damaged";
}

struct DamageCase {
  const char* what;
  std::string text;
  std::string listed;  // what is kept
};
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.what; }

class DamagedIndex : public ProfileIndexFile, public ::testing::WithParamInterface<DamageCase> {};

// The good entries stay; the file as it was is kept aside before the save
// that replaces it, and that save reads back without damage.
TEST_P(DamagedIndex, ShouldKeepTheGoodEntries_AndTheFileAside) {
  dir.Write("profiles/profiles.xml", GetParam().text);
  ProfileIndex index;
  EXPECT_FALSE(index.Load(Path()));
  EXPECT_EQ(Listed(index), GetParam().listed);
  EXPECT_TRUE(Backups(dir.path() / "profiles").empty()) << "kept aside only by a save";

  ASSERT_TRUE(index.Save());
  const std::vector<std::string> backups = Backups(dir.path() / "profiles");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(dir.Read("profiles/" + backups[0]), GetParam().text);
  ProfileIndex again;
  EXPECT_TRUE(again.Load(Path()));
  EXPECT_EQ(Listed(again), GetParam().listed);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(Backups(dir.path() / "profiles").size(), 1u) << "kept once";
}

std::string WithEntries(const std::string& entries) {
  return "<?xml version=\"1.0\"?>\n<profiles chosen=\"Standard\" active=\"Standard\">\n\t<profile name=\"Standard\" />\n" +
         entries + "\t<profile name=\"Good\" folder=\"9\" />\n</profiles>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedIndex,
    ::testing::Values(
        DamageCase{"malformed", "<profiles><profile name=\"A\" folder=\"1\">", "Standard:"},
        DamageCase{"text", "profiles", "Standard:"},
        DamageCase{"only the declaration", "<?xml version=\"1.0\"?>\n", "Standard:"},
        DamageCase{"wrong root", "<settings><profile name=\"A\" folder=\"1\"/></settings>", "Standard:"},
        DamageCase{"folder leads up", WithEntries("\t<profile name=\"A\" folder=\"../x\" />\n"), "Standard: Good:9"},
        DamageCase{"folder with a separator", WithEntries("\t<profile name=\"A\" folder=\"1/2\" />\n"), "Standard: Good:9"},
        DamageCase{"folder with a backslash", WithEntries("\t<profile name=\"A\" folder=\"1\\2\" />\n"), "Standard: Good:9"},
        DamageCase{"folder empty", WithEntries("\t<profile name=\"A\" folder=\"\" />\n"), "Standard: Good:9"},
        DamageCase{"folder with a leading zero", WithEntries("\t<profile name=\"A\" folder=\"01\" />\n"), "Standard: Good:9"},
        DamageCase{"folder zero", WithEntries("\t<profile name=\"A\" folder=\"0\" />\n"), "Standard: Good:9"},
        DamageCase{"folder negative", WithEntries("\t<profile name=\"A\" folder=\"-1\" />\n"), "Standard: Good:9"},
        DamageCase{"folder with a blank", WithEntries("\t<profile name=\"A\" folder=\" 1\" />\n"), "Standard: Good:9"},
        DamageCase{"folder of ten digits", WithEntries("\t<profile name=\"A\" folder=\"1234567890\" />\n"), "Standard: Good:9"},
        DamageCase{"folder of other digits", WithEntries("\t<profile name=\"A\" folder=\"١\" />\n"), "Standard: Good:9"},
        DamageCase{"folder absurdly long", WithEntries("\t<profile name=\"A\" folder=\"" + std::string(100000, '1') + "\" />\n"),
                   "Standard: Good:9"},
        DamageCase{"folder taken twice", WithEntries("\t<profile name=\"A\" folder=\"9\" />\n"), "Standard: A:9"},
        DamageCase{"name missing", WithEntries("\t<profile folder=\"1\" />\n"), "Standard: Good:9"},
        DamageCase{"name blank", WithEntries("\t<profile name=\" \t \" folder=\"1\" />\n"), "Standard: Good:9"},
        DamageCase{"name of 41 letters", WithEntries("\t<profile name=\"" + std::string(41, 'x') + "\" folder=\"1\" />\n"),
                   "Standard: Good:9"},
        DamageCase{"name absurdly long", WithEntries("\t<profile name=\"" + std::string(1 << 20, 'x') + "\" folder=\"1\" />\n"),
                   "Standard: Good:9"},
        DamageCase{"name with a line break", WithEntries("\t<profile name=\"a&#10;b\" folder=\"1\" />\n"), "Standard: Good:9"},
        DamageCase{"name taken, letter case aside", WithEntries("\t<profile name=\"good\" folder=\"1\" />\n"),
                   "Standard: good:1"},
        DamageCase{"the default's name", WithEntries("\t<profile name=\"STANDARD\" folder=\"1\" />\n"), "Standard: Good:9"},
        DamageCase{"a second default", WithEntries("\t<profile name=\"Other\" />\n"), "Standard: Good:9"}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(ProfileIndexFile, InvalidRule_ShouldBeDroppedAlone) {
  const std::string text =
      "<profiles><profile name=\"A\" folder=\"1\"><rule/><rule exe=\"\" app=\"\"/><rule app=\"x\"/>"
      "<rule title=\"&#xD800;\"/></profile></profiles>";
  dir.Write("profiles/profiles.xml", text);
  ProfileIndex index;
  EXPECT_FALSE(index.Load(Path()));
  ASSERT_EQ(Listed(index), "Standard: A:1");
  ASSERT_EQ(index.profiles()[1].rules.size(), 1u);
  EXPECT_EQ(index.profiles()[1].rules[0].app, "x");
  ASSERT_TRUE(index.Save());
  EXPECT_EQ(Backups(dir.path() / "profiles").size(), 1u);
}

// A user who never makes a profile gets no file and no folder, whatever is
// asked of the index that needs none.
TEST_F(ProfileIndexFile, IndexThatHoldsNothing_ShouldWriteNothingWhereNothingWas) {
  ProfileIndex index;
  EXPECT_FALSE(index.Load(Path())) << "nothing to read";
  EXPECT_EQ(Listed(index), "Standard:");
  EXPECT_TRUE(index.Save());
  EXPECT_EQ(index.SetChosen("standard"), ProfileEdit::Ok);
  EXPECT_EQ(index.SetActive("Standard"), ProfileEdit::Ok);
  EXPECT_EQ(index.Add("   "), ProfileEdit::BadName);
  EXPECT_EQ(index.Remove("Counter"), ProfileEdit::Unknown);
  EXPECT_TRUE(index.Save());
  EXPECT_FALSE(fs::exists(dir.path() / "profiles"));

  // A rule on the default has to be kept somewhere, though.
  ASSERT_EQ(index.SetRules("Standard", {{"", "explorer", ""}}), ProfileEdit::Ok);
  EXPECT_TRUE(index.Save());
  EXPECT_TRUE(fs::exists(dir.path() / "profiles" / "profiles.xml"));
}

// An index that holds nothing any more still replaces the one on disk.
TEST_F(ProfileIndexFile, IndexEmptiedAgain_ShouldStillBeSaved) {
  dir.Write("profiles/profiles.xml", kWritten);
  ProfileIndex index;
  ASSERT_TRUE(index.Load(Path()));
  ASSERT_EQ(index.Remove("Counter"), ProfileEdit::Ok);
  EXPECT_TRUE(index.Save());
  EXPECT_EQ(dir.Read("profiles/profiles.xml"),
            "<?xml version=\"1.0\"?>\n<profiles chosen=\"Standard\" active=\"Standard\">\n"
            "\t<profile name=\"Standard\" />\n</profiles>\n");
}

// One step of an editing session: the call, what it answers, and the list
// after it as "name:folder …" with the chosen and active profiles.
struct EditStep {
  const char* what;
  std::function<ProfileEdit(ProfileIndex&)> edit;
  ProfileEdit result;
  std::string listed;
  std::string chosen;
  std::string active;
};

TEST(ProfileIndexEdits, Session_ShouldAnswerEachEditAsTheRulesSay) {
  const std::vector<EditStep> steps = {
      {"add", [](ProfileIndex& i) { return i.Add(" Counter "); }, ProfileEdit::Ok, "Standard: Counter:1", "Standard", "Standard"},
      {"add the same, other case", [](ProfileIndex& i) { return i.Add("COUNTER"); }, ProfileEdit::Exists, "Standard: Counter:1", "Standard", "Standard"},
      {"add the default's name", [](ProfileIndex& i) { return i.Add("standard"); }, ProfileEdit::Exists, "Standard: Counter:1", "Standard", "Standard"},
      {"add blanks", [](ProfileIndex& i) { return i.Add(" \t "); }, ProfileEdit::BadName, "Standard: Counter:1", "Standard", "Standard"},
      {"add 41 letters", [](ProfileIndex& i) { return i.Add(std::string(41, 'x')); }, ProfileEdit::BadName, "Standard: Counter:1", "Standard", "Standard"},
      {"add Chinese", [](ProfileIndex& i) { return i.Add("中文"); }, ProfileEdit::Ok, "Standard: Counter:1 中文:2", "Standard", "Standard"},
      {"add a path", [](ProfileIndex& i) { return i.Add("../a/b"); }, ProfileEdit::Ok, "Standard: Counter:1 中文:2 ../a/b:3", "Standard", "Standard"},
      {"choose", [](ProfileIndex& i) { return i.SetChosen("counter"); }, ProfileEdit::Ok, "Standard: Counter:1 中文:2 ../a/b:3", "Counter", "Standard"},
      {"activate", [](ProfileIndex& i) { return i.SetActive("../A/B"); }, ProfileEdit::Ok, "Standard: Counter:1 中文:2 ../a/b:3", "Counter", "../a/b"},
      {"choose nobody", [](ProfileIndex& i) { return i.SetChosen("nobody"); }, ProfileEdit::Unknown, "Standard: Counter:1 中文:2 ../a/b:3", "Counter", "../a/b"},
      {"rename the chosen", [](ProfileIndex& i) { return i.Rename("Counter", "CS"); }, ProfileEdit::Ok, "Standard: CS:1 中文:2 ../a/b:3", "CS", "../a/b"},
      {"rename to its own other case", [](ProfileIndex& i) { return i.Rename("cs", "cs"); }, ProfileEdit::Ok, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"rename to a taken name", [](ProfileIndex& i) { return i.Rename("cs", "中文"); }, ProfileEdit::Exists, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"rename to the default's", [](ProfileIndex& i) { return i.Rename("cs", "Standard"); }, ProfileEdit::Exists, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"rename to a control character", [](ProfileIndex& i) { return i.Rename("cs", "c\x01s"); }, ProfileEdit::BadName, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"rename the default", [](ProfileIndex& i) { return i.Rename("Standard", "Mine"); }, ProfileEdit::Default, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"rename nobody", [](ProfileIndex& i) { return i.Rename("nobody", "x"); }, ProfileEdit::Unknown, "Standard: cs:1 中文:2 ../a/b:3", "cs", "../a/b"},
      {"move to the end", [](ProfileIndex& i) { return i.Move("cs", 99); }, ProfileEdit::Ok, "Standard: 中文:2 ../a/b:3 cs:1", "cs", "../a/b"},
      {"move to first after the default", [](ProfileIndex& i) { return i.Move("../a/b", 1); }, ProfileEdit::Ok, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"move before the default", [](ProfileIndex& i) { return i.Move("cs", 0); }, ProfileEdit::Default, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"move the default", [](ProfileIndex& i) { return i.Move("Standard", 2); }, ProfileEdit::Default, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"a rule without parts", [](ProfileIndex& i) { return i.SetRules("cs", {{"a", "", ""}, {}}); }, ProfileEdit::BadRule, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"a rule in no UTF-8", [](ProfileIndex& i) { return i.SetRules("cs", {{"", "", "a\xff*"}}); }, ProfileEdit::BadRule, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"remove the default", [](ProfileIndex& i) { return i.Remove("standard"); }, ProfileEdit::Default, "Standard: ../a/b:3 中文:2 cs:1", "cs", "../a/b"},
      {"remove the active", [](ProfileIndex& i) { return i.Remove("../a/b"); }, ProfileEdit::Ok, "Standard: 中文:2 cs:1", "cs", "Standard"},
      {"remove the chosen", [](ProfileIndex& i) { return i.Remove("CS"); }, ProfileEdit::Ok, "Standard: 中文:2", "Standard", "Standard"},
      {"remove nobody", [](ProfileIndex& i) { return i.Remove("cs"); }, ProfileEdit::Unknown, "Standard: 中文:2", "Standard", "Standard"},
      {"add again: the lowest free folder", [](ProfileIndex& i) { return i.Add("new"); }, ProfileEdit::Ok, "Standard: 中文:2 new:1", "Standard", "Standard"},
      {"add beside folders in use on disk",
       [](ProfileIndex& i) { return i.Add("later", [](const std::string& f) { return f == "3" || f == "4"; }); },
       ProfileEdit::Ok, "Standard: 中文:2 new:1 later:5", "Standard", "Standard"},
  };
  ProfileIndex index;
  for (const EditStep& step : steps) {
    EXPECT_EQ(Describe(step.edit(index)), Describe(step.result)) << step.what;
    EXPECT_EQ(Listed(index), step.listed) << step.what;
    EXPECT_EQ(index.Chosen().name, step.chosen) << step.what;
    EXPECT_EQ(index.Active().name, step.active) << step.what;
  }
}

// The first profile in list order with a matching rule wins.
TEST(ProfileIndexEdits, ForWindow_ShouldGiveTheFirstProfileWithAMatchingRule) {
  ProfileIndex index;
  ASSERT_EQ(index.Add("Steam games"), ProfileEdit::Ok);
  ASSERT_EQ(index.Add("CS2"), ProfileEdit::Ok);
  ASSERT_EQ(index.SetRules("Standard", {{"", "explorer", ""}}), ProfileEdit::Ok);
  ASSERT_EQ(index.SetRules("Steam games", {{"steam", "", ""}}), ProfileEdit::Ok);
  ASSERT_EQ(index.SetRules("CS2", {{"", "", "*Deathmatch*"}, {"", "cs2", ""}}), ProfileEdit::Ok);

  const auto profileFor = [&index](const FocusedWindow& window) {
    const Profile* profile = index.ForWindow(window);
    return profile != nullptr ? profile->name : std::string("none");
  };
  const FocusedWindow cs2{"", "steam_app_730", "steam", "cs2", "Counter-Strike 2"};
  EXPECT_EQ(profileFor(cs2), "Steam games");
  EXPECT_EQ(profileFor({"", "", "", "C:\\Windows\\explorer.exe", "Desktop"}), "Standard");
  EXPECT_EQ(profileFor({"", "", "", "cs2", "CS2 - Deathmatch"}), "CS2");
  EXPECT_EQ(profileFor({"org.mozilla.firefox", "", "", "firefox", "Deathmatch rules - Wiki"}), "CS2");
  EXPECT_EQ(profileFor({"org.mozilla.firefox", "", "", "firefox", "News"}), "none");
  EXPECT_EQ(profileFor({}), "none");

  ASSERT_EQ(index.Move("CS2", 1), ProfileEdit::Ok);
  EXPECT_EQ(profileFor(cs2), "CS2") << "now first in the list";
}

}  // namespace
}  // namespace keyloom
