// The rules the Windows backend names the program's folders and the single
// instance's objects by: pure, tried with any name.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows/FolderRules.h"
#include "platform/windows/SessionNames.h"

namespace keyloom::platform::windows {
namespace {

// --- The executable's folder --------------------------------------------------

struct ModulePathRow {
  std::wstring path;
  std::wstring folder;
};
std::ostream& operator<<(std::ostream& os, const ModulePathRow& row) { return os << row.path.size(); }

class FolderOfModule : public testing::TestWithParam<ModulePathRow> {};

TEST_P(FolderOfModule, CutsTheFileNameAndItsSeparator) {
  EXPECT_EQ(FolderOfModulePath(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderOfModule, testing::Values(
    ModulePathRow{L"C:\\Program Files\\keyloom\\bin\\keyloom.exe", L"C:\\Program Files\\keyloom\\bin"},
    ModulePathRow{L"D:\\Tools\\keyloom\\keyloom.exe", L"D:\\Tools\\keyloom"},
    // A drive's root keeps its separator: "C:" alone is the drive's current folder.
    ModulePathRow{L"C:\\keyloom.exe", L"C:\\"},
    ModulePathRow{L"\\\\srv\\share\\kl\\keyloom.exe", L"\\\\srv\\share\\kl"},
    ModulePathRow{L"\\\\?\\C:\\long\\keyloom.exe", L"\\\\?\\C:\\long"},
    ModulePathRow{L"C:/mixed\\kl/keyloom.exe", L"C:/mixed\\kl"},
    ModulePathRow{L"keyloom.exe", L""},
    ModulePathRow{L"", L""}));

// --- Where the account's settings go ------------------------------------------

TEST(IsAbsolutePath, OnlyDriveRootedAndUncPathsAre) {
  for (const wchar_t* path : {L"C:\\Users", L"c:/users", L"\\\\srv\\share", L"\\\\?\\C:\\x"})
    EXPECT_TRUE(IsAbsolutePath(path)) << path;
  for (const wchar_t* path : {L"", L"C:", L"C:Users", L"\\Users", L"/Users", L"Users", L"\\\\", L"%APPDATA%"})
    EXPECT_FALSE(IsAbsolutePath(path)) << path;
}

struct ConfigFolderRow {
  const char* name;
  std::optional<std::wstring> appData;
  std::wstring knownFolder;
  std::wstring folder;
};
std::ostream& operator<<(std::ostream& os, const ConfigFolderRow& row) { return os << row.name; }

class ConfigFolder : public testing::TestWithParam<ConfigFolderRow> {};

TEST_P(ConfigFolder, IsAppDataWhenItIsAbsoluteElseTheShellsFolder) {
  EXPECT_EQ(ConfigFolderFrom(GetParam().appData, GetParam().knownFolder), GetParam().folder);
}

const std::wstring kKnown = L"C:\\Users\\u\\AppData\\Roaming";

INSTANTIATE_TEST_SUITE_P(Rows, ConfigFolder, testing::Values(
    ConfigFolderRow{"AppDataAsSet", std::wstring(L"E:\\Profiles\\u\\Roaming"), kKnown, L"E:\\Profiles\\u\\Roaming"},
    ConfigFolderRow{"TrailingSeparatorsDropped", std::wstring(L"E:\\Roaming\\\\/"), kKnown, L"E:\\Roaming"},
    ConfigFolderRow{"DriveRootKept", std::wstring(L"E:\\"), kKnown, L"E:\\"},
    ConfigFolderRow{"UncAppData", std::wstring(L"\\\\srv\\p\\u\\"), kKnown, L"\\\\srv\\p\\u"},
    ConfigFolderRow{"UnsetUsesTheShellsFolder", std::nullopt, kKnown, kKnown},
    ConfigFolderRow{"EmptyUsesTheShellsFolder", std::wstring(), kKnown, kKnown},
    ConfigFolderRow{"RelativeUsesTheShellsFolder", std::wstring(L"Roaming"), kKnown, kKnown},
    ConfigFolderRow{"DriveRelativeUsesTheShellsFolder", std::wstring(L"C:Roaming"), kKnown, kKnown},
    ConfigFolderRow{"NeitherGivesNone", std::nullopt, L"", L""},
    ConfigFolderRow{"RelativeShellFolderGivesNone", std::wstring(L"x"), L"Roaming", L""}),
    [](const testing::TestParamInfo<ConfigFolderRow>& info) { return std::string(info.param.name); });

// --- Names per user and session -------------------------------------------------

TEST(RuntimeName, CarriesTheUserAndTheSession) {
  EXPECT_EQ(RuntimeNameFor("S-1-5-21-1004336348-1177238915-682003330-1001", 2),
            "keyloom-S-1-5-21-1004336348-1177238915-682003330-1001-2");
}

TEST(RuntimeName, UsersAndSessionsNeverShareAName) {
  const std::string sid = "S-1-5-21-1-2-3-1001";
  EXPECT_NE(RuntimeNameFor(sid, 1), RuntimeNameFor(sid, 2));
  EXPECT_NE(RuntimeNameFor(sid, 1), RuntimeNameFor("S-1-5-21-1-2-3-1002", 1));
}

TEST(RuntimeName, NothingButLettersDigitsAndDashesComesFromTheSid) {
  const std::string name = RuntimeNameFor("S-1\\..\\x/y\n", 0);
  EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
            std::string::npos)
      << name;
}

TEST(PipeName, RefusesBackslashesNulsAndOverlongNames) {
  EXPECT_TRUE(IsPipeName(L"keyloom-S-1-5-21-1-2-3-1001-1/keyloom.desktop-configurator.instance.socket"));
  EXPECT_TRUE(IsPipeName(std::wstring(kLongestPipeName, L'k')));
  EXPECT_FALSE(IsPipeName(std::wstring(kLongestPipeName + 1, L'k')));
  EXPECT_FALSE(IsPipeName(L""));
  EXPECT_FALSE(IsPipeName(L"C:\\Users\\u\\keyloom.socket"));
  EXPECT_FALSE(IsPipeName(std::wstring(L"a\0b", 3)));
}

TEST(PipeName, TheInstancePipeOfTheLongestSidFits) {
  // A SID has at most 15 sub-authorities of 10 digits; sessions count up
  // from 0 past 4 billion only in theory.
  std::string sid = "S-1-5";
  for (int i = 0; i < 15; ++i) sid += "-4294967295";
  const std::string name = RuntimeNameFor(sid, 4294967295u) + "/keyloom.desktop-configurator.instance.socket";
  EXPECT_TRUE(IsPipeName(std::wstring(name.begin(), name.end()))) << name.size();
}

}  // namespace
}  // namespace keyloom::platform::windows
