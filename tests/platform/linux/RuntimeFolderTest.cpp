#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/RuntimeFolder.h"
#include "support/TempDir.h"

namespace keyloom::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

// The folder keyloom falls back to inside a cache folder.
fs::path FallbackIn(const fs::path& cache) { return cache / "keyloom" / "run"; }

void MakeFolder(const fs::path& path, fs::perms mode) {
  fs::create_directories(path);
  fs::permissions(path, mode);
}

// A test folder with a "home" folder (whose ".cache" is the usual cache
// folder) and a "tmp" folder, each set up by the case. `setUp` returns what
// XDG_RUNTIME_DIR says ("" for unset); XDG_CACHE_HOME names "cache" when
// the case says so.
struct FolderCase {
  const char* name;
  std::function<std::string(const fs::path& root)> setUp;
  enum { Xdg, Fallback, Refused } expected;
  bool cacheHome = false;
  bool needsRoot = false;
};
std::ostream& operator<<(std::ostream& os, const FolderCase& c) { return os << c.name; }

class RuntimeFolderChoice : public testing::TestWithParam<FolderCase> {};

TEST_P(RuntimeFolderChoice, OnlyAPrivateFolderOfThisUserIsEverUsed) {
  const FolderCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to make another user's folder";
  test::TempDir root;
  fs::create_directories(root.path() / "tmp");
  fs::create_directories(root.path() / "home");
  const std::string xdg = c.setUp(root.path());
  const std::string cacheHome = (root.path() / "cache").string();
  const std::string home = (root.path() / "home").string();
  const fs::path fallback = FallbackIn(c.cacheHome ? root.path() / "cache" : root.path() / "home" / ".cache");
  const RuntimeFolder found =
      FindRuntimeFolder(xdg.empty() ? nullptr : xdg.c_str(), c.cacheHome ? cacheHome.c_str() : nullptr, home.c_str());
  switch (c.expected) {
    case FolderCase::Xdg:
      EXPECT_EQ(found.path, xdg);
      break;
    case FolderCase::Fallback: {
      EXPECT_EQ(found.path, fallback.string()) << found.error;
      struct stat st {};
      ASSERT_EQ(lstat(found.path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_uid, geteuid());
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      break;
    }
    case FolderCase::Refused:
      EXPECT_FALSE(found.ok()) << found.path;
      EXPECT_NE(found.error.find(fallback.string()), std::string::npos) << found.error;
      EXPECT_EQ(found.error.find('\n'), std::string::npos);
      break;
  }
  // Nothing is ever made in the shared temporary folder.
  EXPECT_TRUE(fs::is_empty(root.path() / "tmp"));
}

std::string PrivateXdg(const fs::path& root) {
  MakeFolder(root / "xdg", fs::perms::owner_all);
  return (root / "xdg").string();
}

std::string Unset(const fs::path&) { return {}; }

INSTANTIATE_TEST_SUITE_P(Table, RuntimeFolderChoice, testing::Values(
    FolderCase{"PrivateXdgRuntimeDir", PrivateXdg, FolderCase::Xdg},
    FolderCase{"XdgUnset", Unset, FolderCase::Fallback},
    FolderCase{"XdgUnsetWithACacheHome", Unset, FolderCase::Fallback, true},
    FolderCase{"XdgOpenToGroup", [](const fs::path& r) {
      MakeFolder(r / "xdg", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
      return (r / "xdg").string(); }, FolderCase::Fallback},
    FolderCase{"XdgALink", [](const fs::path& r) {
      fs::create_directory_symlink(PrivateXdg(r), r / "link");
      return (r / "link").string(); }, FolderCase::Fallback},
    FolderCase{"XdgRelative", [](const fs::path&) { return std::string("xdg"); }, FolderCase::Fallback},
    FolderCase{"XdgAFile", [](const fs::path& r) {
      const fs::path f = r / "file"; FILE* out = fopen(f.c_str(), "w"); fclose(out);
      return f.string(); }, FolderCase::Fallback},
    FolderCase{"XdgTooLongForASocket", [](const fs::path& r) {
      const fs::path deep = r / std::string(95, 'x');
      MakeFolder(deep, fs::perms::owner_all);
      return deep.string(); }, FolderCase::Fallback},
    FolderCase{"FallbackAlreadyThereAndPrivate", [](const fs::path& r) {
      MakeFolder(FallbackIn(r / "home" / ".cache"), fs::perms::owner_all);
      return std::string(); }, FolderCase::Fallback},
    FolderCase{"FallbackOfOursButOpen", [](const fs::path& r) {
      MakeFolder(FallbackIn(r / "home" / ".cache"), fs::perms::all);
      return std::string(); }, FolderCase::Fallback},
    FolderCase{"FallbackALink", [](const fs::path& r) {
      fs::create_directories(r / "home" / ".cache" / "keyloom");
      fs::create_directory_symlink(PrivateXdg(r), FallbackIn(r / "home" / ".cache"));
      return std::string(); }, FolderCase::Refused},
    FolderCase{"FallbackAFile", [](const fs::path& r) {
      fs::create_directories(r / "home" / ".cache" / "keyloom");
      FILE* out = fopen(FallbackIn(r / "home" / ".cache").c_str(), "w"); fclose(out);
      return std::string(); }, FolderCase::Refused},
    FolderCase{"FallbackOfAnotherUser", [](const fs::path& r) {
      MakeFolder(FallbackIn(r / "home" / ".cache"), fs::perms::owner_all);
      if (chown(FallbackIn(r / "home" / ".cache").c_str(), kOtherUser, kOtherUser) != 0) ADD_FAILURE() << "chown";
      return std::string(); }, FolderCase::Refused, false, true},
    // What another user may have made in the shared temporary folder is
    // never looked at.
    FolderCase{"PlantedInTheTemporaryFolder", [](const fs::path& r) {
      MakeFolder(r / "tmp-planted" / ("keyloom-" + std::to_string(geteuid())), fs::perms::all);
      return std::string(); }, FolderCase::Fallback}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(RuntimeFolder, AFallbackTooLongForASocketIsRefused) {
  test::TempDir root;
  const fs::path home = root.path() / std::string(90, 'h');
  fs::create_directories(home);
  const RuntimeFolder found = FindRuntimeFolder(nullptr, nullptr, home.c_str());
  EXPECT_FALSE(found.ok());
  EXPECT_NE(found.error.find("too long"), std::string::npos) << found.error;
  EXPECT_EQ(found.error.find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(home / ".cache"));
}

TEST(RuntimeFolder, TheFallbackIsTheSameFolderEveryTime) {
  test::TempDir root;
  const std::string home = root.path().string();
  const RuntimeFolder first = FindRuntimeFolder(nullptr, nullptr, home.c_str());
  const RuntimeFolder second = FindRuntimeFolder(nullptr, nullptr, (home + "/").c_str());
  EXPECT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.path, second.path);
}

}  // namespace
}  // namespace keyloom::platform
