// Where keyloom keeps its files: the decision from the facts, and the user's
// folder made ready at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/ProgramFolder.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

struct LocationCase {
  const char* name;
  bool writable;
  bool hasConfig;
  bool besideHasResources;  // uires/ beside the executable
  bool installHasResources;  // uires/ in <bin>/../share/keyloom
  std::optional<std::string> xdgConfigHome;
  std::string home;
  bool portable;
  const char* resourceFolder;
  const char* userFolder;
  bool hasDataFiles = false;  // macro.xml, record.xml, sidemodel.xml or ledeffect.xml beside the executable
  enum class ConfigName { None, Regular, Other } config = ConfigName::None;  // what "config.xml" names there
};
using Config = LocationCase::ConfigName;
std::ostream& operator<<(std::ostream& os, const LocationCase& c) { return os << c.name; }

class DecideFileLocationsTable : public testing::TestWithParam<LocationCase> {};

TEST_P(DecideFileLocationsTable, PicksTheFoldersFromTheFacts) {
  const LocationCase& c = GetParam();
  FileLocationFacts facts;
  facts.executableFolder = "/opt/kl/bin";
  facts.executableFolderWritable = c.writable;
  facts.executableFolderHasConfig = c.hasConfig;
  facts.executableFolderNamesConfig = c.hasConfig || c.config != Config::None;
  facts.executableFolderHasDataFiles = c.hasDataFiles;
  facts.executableFolderHasResources = c.besideHasResources;
  facts.installDataFolder = "/opt/kl/share/keyloom";
  facts.installDataFolderHasResources = c.installHasResources;
  facts.xdgConfigHome = c.xdgConfigHome;
  facts.home = c.home;
  const FileLocations locations = DecideFileLocations(facts);
  EXPECT_EQ(locations.portable, c.portable);
  EXPECT_EQ(locations.resourceFolder, c.resourceFolder);
  EXPECT_EQ(locations.userFolder, c.userFolder);
  EXPECT_EQ(locations.readOnly, locations.portable && !c.writable);
}

const std::optional<std::string> kUnset;
constexpr const char* kBin = "/opt/kl/bin";
constexpr const char* kShare = "/opt/kl/share/keyloom";

INSTANTIATE_TEST_SUITE_P(Table, DecideFileLocationsTable, testing::Values(
    // A build's bin/ or a copied program folder: everything stays there,
    // whatever the environment says.
    LocationCase{"WritableWithConfigIsPortable", true, true, true, false, "/x/conf", "/home/u",
                 true, kBin, kBin},
    LocationCase{"PortableEvenWithAnInstallBesideIt", true, true, true, true, kUnset, "/home/u",
                 true, kBin, kBin},
    // Installed: read-only, or no config.xml beside the executable.
    LocationCase{"ReadOnlyFolderIsInstalled", false, true, false, true, kUnset, "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"FolderWithoutConfigIsInstalled", true, false, false, true, kUnset, "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"XdgConfigHomeSetIsUsed", false, false, false, true, "/x/conf", "/home/u",
                 false, kShare, "/x/conf/keyloom"},
    LocationCase{"XdgConfigHomeEmptyCountsAsUnset", false, false, false, true, "", "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"XdgConfigHomeRelativeIsIgnored", false, false, false, true, "conf", "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"TrailingSlashesAreDropped", false, false, false, true, "/x/conf//", "/home/u/",
                 false, kShare, "/x/conf/keyloom"},
    LocationCase{"HomeTrailingSlash", false, false, false, true, kUnset, "/home/u/",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"RootAsHome", false, false, false, true, kUnset, "/",
                 false, kShare, "/.config/keyloom"},
    // No home at all: no user folder, so nothing is read or written.
    LocationCase{"NoHomeAndNoXdgGivesNoUserFolder", false, false, false, true, kUnset, "",
                 false, kShare, ""},
    LocationCase{"RelativeHomeGivesNoUserFolder", false, false, false, true, kUnset, "home/u",
                 false, kShare, ""},
    // A program folder unpacked read-only keeps its resources beside the
    // executable; an install's data folder wins when both have them.
    LocationCase{"ReadOnlyCopyUsesResourcesBesideTheExecutable", false, true, true, false, kUnset, "/home/u",
                 false, kBin, "/home/u/.config/keyloom"},
    LocationCase{"InstallDataWinsOverResourcesBeside", false, false, true, true, kUnset, "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    LocationCase{"NoResourcesAnywhereStillNamesTheInstall", false, false, false, false, kUnset, "/home/u",
                 false, kShare, "/home/u/.config/keyloom"},
    // The user's files stay where they are, whatever became of the folder
    // or of config.xml: never an empty folder elsewhere.
    LocationCase{"ReadOnlyFolderWithDataFilesIsUsedReadOnly", false, true, true, false, kUnset, "/home/u",
                 true, kBin, kBin, true, Config::Regular},
    LocationCase{"ReadOnlyFolderWithDataFilesButNoConfigIsUsedReadOnly", false, false, true, true, kUnset, "/home/u",
                 true, kBin, kBin, true, Config::None},
    LocationCase{"ConfigThatIsNoFileWithDataFilesStaysPortable", true, false, true, false, kUnset, "/home/u",
                 true, kBin, kBin, true, Config::Other},
    LocationCase{"ConfigThatIsNoFileAloneStaysPortable", true, false, true, false, kUnset, "/home/u",
                 true, kBin, kBin, false, Config::Other},
    LocationCase{"ReadOnlyFolderWithABrokenConfigAndNoDataIsInstalled", false, false, true, true, kUnset, "/home/u",
                 false, kShare, "/home/u/.config/keyloom", false, Config::Other}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// The same decision on Windows: an unpacked folder keeps everything beside
// keyloom.exe; an install (<prefix>\bin\keyloom.exe beside
// <prefix>\share\keyloom) keeps the user's files in %APPDATA%\keyloom.
struct WindowsLocationCase {
  const char* name;
  bool writable;
  bool hasConfig;
  bool hasDataFiles;
  bool besideHasResources;
  bool installHasResources;
  std::string appData;  // what the system names as the account's settings folder
  std::optional<std::string> xdgConfigHome;
  bool portable;
  const char* resourceFolder;
  const char* userFolder;
};
std::ostream& operator<<(std::ostream& os, const WindowsLocationCase& c) { return os << c.name; }

class DecideFileLocationsOnWindows : public testing::TestWithParam<WindowsLocationCase> {};

constexpr const char* kWinBin = "C:\\Program Files\\keyloom\\bin";
constexpr const char* kWinShare = "C:\\Program Files\\keyloom\\share\\keyloom";
constexpr const char* kUnpacked = "D:\\Tools\\keyloom";
constexpr const char* kRoaming = "C:\\Users\\u\\AppData\\Roaming";

TEST_P(DecideFileLocationsOnWindows, PicksTheFoldersFromTheFacts) {
  const WindowsLocationCase& c = GetParam();
  FileLocationFacts facts;
  // An unpacked folder has no share\keyloom beside it; an install does.
  facts.executableFolder = c.installHasResources ? kWinBin : kUnpacked;
  facts.executableFolderWritable = c.writable;
  facts.executableFolderHasConfig = c.hasConfig;
  facts.executableFolderNamesConfig = c.hasConfig;
  facts.executableFolderHasDataFiles = c.hasDataFiles;
  facts.executableFolderHasResources = c.besideHasResources;
  facts.installDataFolder = c.installHasResources ? kWinShare : "D:\\Tools\\share\\keyloom";
  facts.installDataFolderHasResources = c.installHasResources;
  facts.systemConfigHome = c.appData;
  facts.xdgConfigHome = c.xdgConfigHome;
  facts.home = "C:\\Users\\u";
  const FileLocations locations = DecideFileLocations(facts);
  EXPECT_EQ(locations.portable, c.portable);
  EXPECT_EQ(locations.resourceFolder, c.resourceFolder);
  EXPECT_EQ(locations.userFolder, c.userFolder);
  EXPECT_EQ(locations.readOnly, locations.portable && !c.writable);
}

INSTANTIATE_TEST_SUITE_P(Table, DecideFileLocationsOnWindows, testing::Values(
    // keyloom.exe, uires\ and config.xml unpacked side by side, writable.
    WindowsLocationCase{"UnpackedWritableFolderIsPortable", true, true, false, true, false, kRoaming, kUnset,
                        true, kUnpacked, kUnpacked},
    WindowsLocationCase{"UnpackedFolderKeepsItsDataFilesEvenReadOnly", false, true, true, true, false, kRoaming,
                        kUnset, true, kUnpacked, kUnpacked},
    // The installer's layout: nothing of the user's beside keyloom.exe.
    WindowsLocationCase{"InstallKeepsTheUsersFilesInAppData", false, false, false, false, true, kRoaming, kUnset,
                        false, kWinShare, "C:\\Users\\u\\AppData\\Roaming\\keyloom"},
    WindowsLocationCase{"InstallThatTheUserMayWriteStillUsesAppData", true, false, false, false, true, kRoaming,
                        kUnset, false, kWinShare, "C:\\Users\\u\\AppData\\Roaming\\keyloom"},
    // A Unix-like shell's XDG_CONFIG_HOME does not move a Windows user's files.
    WindowsLocationCase{"AppDataWinsOverXdgConfigHome", false, false, false, false, true, kRoaming,
                        std::optional<std::string>("/home/u/.config"), false, kWinShare,
                        "C:\\Users\\u\\AppData\\Roaming\\keyloom"},
    WindowsLocationCase{"AppDataAtADrivesRoot", false, false, false, false, true, "E:\\", kUnset, false, kWinShare,
                        "E:\\keyloom"},
    WindowsLocationCase{"AppDataOnAServer", false, false, false, false, true, "\\\\srv\\profiles\\u", kUnset,
                        false, kWinShare, "\\\\srv\\profiles\\u\\keyloom"},
    // Unpacked where it cannot write, without the user's files: resources
    // from beside keyloom.exe, the user's files in %APPDATA%.
    WindowsLocationCase{"ReadOnlyUnpackedFolderUsesAppData", false, true, false, true, false, kRoaming, kUnset,
                        false, kUnpacked, "C:\\Users\\u\\AppData\\Roaming\\keyloom"}),
    [](const testing::TestParamInfo<WindowsLocationCase>& info) { return std::string(info.param.name); });

TEST(DecideFileLocations, WithoutDataFilesPortableNeedsBothAWritableFolderAndAConfig) {
  // The two facts are not interchangeable: each alone leaves keyloom installed.
  for (const auto& [writable, hasConfig] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
    FileLocationFacts facts;
    facts.executableFolder = kBin;
    facts.executableFolderWritable = writable;
    facts.executableFolderHasConfig = hasConfig;
    facts.installDataFolder = kShare;
    facts.home = "/home/u";
    EXPECT_FALSE(DecideFileLocations(facts).portable) << writable << hasConfig;
  }
}

// The user's folder of an installed keyloom, made ready on real folders.
class PrepareUserFolderTest : public testing::Test {
 protected:
  PrepareUserFolderTest() {
    fs::create_directories(share_);
    sample_ = folder_.Write("share/config.xml", "<local language=\"en\"/>\n");
    locations_.portable = false;
    locations_.resourceFolder = share_.string();
    locations_.userFolder = (folder_.path() / "home/.config/keyloom").string();
  }
  static fs::perms Mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

  test::TempDir folder_;
  fs::path share_ = folder_.path() / "share";
  std::string sample_;
  FileLocations locations_;
};

TEST_F(PrepareUserFolderTest, MakesTheFolderAndItsMissingParentsForTheOwnerOnlyAndCopiesTheSample) {
  fs::create_directories(folder_.path() / "home");
  fs::permissions(folder_.path() / "home", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(PrepareUserFolder(locations_));
  EXPECT_EQ(Mode(locations_.userFolder), fs::perms::owner_all);
  EXPECT_EQ(Mode(folder_.path() / "home/.config"), fs::perms::owner_all);
  // A folder that was there keeps its own permissions.
  EXPECT_EQ(Mode(folder_.path() / "home"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(folder_.Read("home/.config/keyloom/config.xml"), "<local language=\"en\"/>\n");
  // Only the configuration: no leftover partial copy beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(locations_.userFolder), fs::directory_iterator()), 1);
}

TEST_F(PrepareUserFolderTest, NeverReplacesAnExistingConfig) {
  folder_.Write("home/.config/keyloom/config.xml", "<local language=\"cn\"/>\n");
  ASSERT_TRUE(PrepareUserFolder(locations_));
  ASSERT_TRUE(PrepareUserFolder(locations_));
  EXPECT_EQ(folder_.Read("home/.config/keyloom/config.xml"), "<local language=\"cn\"/>\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(locations_.userFolder), fs::directory_iterator()), 1);
}

TEST_F(PrepareUserFolderTest, WithoutASampleTheFolderStaysEmpty) {
  fs::remove(sample_);
  ASSERT_TRUE(PrepareUserFolder(locations_));
  EXPECT_TRUE(fs::is_directory(locations_.userFolder));
  EXPECT_TRUE(fs::is_empty(locations_.userFolder));
}

TEST_F(PrepareUserFolderTest, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
  folder_.Write("home", "a file where a folder should be");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrepareUserFolder(locations_));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot create"), std::string::npos);
  locations_.userFolder.clear();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrepareUserFolder(locations_));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no home folder"), std::string::npos);
}

// Something other than a folder where the user's folder belongs: the line
// gives the real reason, not the last call's "Success".
TEST_F(PrepareUserFolderTest, AFileInPlaceOfTheFolderIsToldAsSuch) {
  for (const char* blocked : {"home/.config/keyloom", "home/.config"}) {
    SCOPED_TRACE(blocked);
    fs::remove_all(folder_.path() / "home");
    folder_.Write(blocked, "a file where a folder should be");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PrepareUserFolder(locations_));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot create " + locations_.userFolder + " (Not a directory)"), std::string::npos) << said;
    EXPECT_EQ(said.find("Success"), std::string::npos) << said;
    EXPECT_EQ(folder_.Read(blocked), "a file where a folder should be");
  }
}

TEST_F(PrepareUserFolderTest, PortableTouchesNothing) {
  locations_.portable = true;
  locations_.userFolder = share_.string();
  ASSERT_TRUE(PrepareUserFolder(locations_));
  EXPECT_FALSE(fs::exists(folder_.path() / "home"));
  EXPECT_EQ(std::distance(fs::directory_iterator(share_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace keyloom
