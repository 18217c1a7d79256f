// The folder scripts/run keeps the virtual keyboard's log and control pipe
// in: always private to the user, never one someone else could make first.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kOtherUser = 65534;

struct FolderCase {
  const char* name;
  // Prepares the test folder's "home", "xdg" and "tmp"; returns whether
  // XDG_RUNTIME_DIR names "xdg".
  std::function<bool(const fs::path& root)> setUp;
  const char* expected;  // relative to the test folder ("{uid}": the user's id); "" for refused
  bool needsRoot = false;
};
std::ostream& operator<<(std::ostream& os, const FolderCase& c) { return os << c.name; }

fs::path CacheFolder(const fs::path& root) { return root / "home" / ".cache" / "keyloom" / "virtual"; }

class VirtualKeyboardFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(VirtualKeyboardFolder, IsAlwaysAPrivateFolderOfTheUsersOwn) {
  const FolderCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to make another user's folder";
  test::TempDir root;
  fs::create_directories(root.path() / "home");
  fs::create_directories(root.path() / "tmp");
  const bool xdg = c.setUp(root.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString((root.path() / "home").string()));
  env.insert("TMPDIR", QString::fromStdString((root.path() / "tmp").string()));
  env.remove("XDG_CACHE_HOME");
  if (xdg) env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root.path() / "xdg").string()));
  else env.remove("XDG_RUNTIME_DIR");
  QProcess script;
  script.setProcessEnvironment(env);
  script.start("bash", {QString::fromStdString(keyloom::test::SourcePath("scripts/virtual-keyboard-folder"))});
  ASSERT_TRUE(script.waitForFinished(10000));
  const std::string out = script.readAllStandardOutput().trimmed().toStdString();
  const std::string err = script.readAllStandardError().toStdString();
  if (std::string(c.expected).empty()) {
    EXPECT_EQ(script.exitCode(), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("keyloom: the virtual keyboard's folder ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    return;
  }
  EXPECT_EQ(script.exitCode(), 0) << err;
  std::string expected = c.expected;
  if (const size_t uid = expected.find("{uid}"); uid != std::string::npos)
    expected.replace(uid, 5, std::to_string(geteuid()));
  EXPECT_EQ(out, (root.path() / expected).string());
  struct stat st {};
  ASSERT_EQ(lstat(out.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(root.path() / "tmp"));
}

void MakeFolder(const fs::path& path, fs::perms mode) {
  fs::create_directories(path);
  fs::permissions(path, mode);
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualKeyboardFolder, testing::Values(
    FolderCase{"NoRuntimeDir", [](const fs::path&) { return false; }, "home/.cache/keyloom/virtual"},
    FolderCase{"PrivateRuntimeDir", [](const fs::path& r) {
      MakeFolder(r / "xdg", fs::perms::owner_all);
      return true; }, "xdg/keyloom-virtual-{uid}"},
    FolderCase{"RuntimeDirOpenToOthers", [](const fs::path& r) {
      MakeFolder(r / "xdg", fs::perms::all);
      return true; }, "home/.cache/keyloom/virtual"},
    FolderCase{"OursButOpen", [](const fs::path& r) {
      MakeFolder(CacheFolder(r), fs::perms::all);
      return false; }, "home/.cache/keyloom/virtual"},
    FolderCase{"ALink", [](const fs::path& r) {
      fs::create_directories(CacheFolder(r).parent_path());
      fs::create_directory_symlink(r / "tmp", CacheFolder(r));
      return false; }, ""},
    FolderCase{"AFile", [](const fs::path& r) {
      fs::create_directories(CacheFolder(r).parent_path());
      std::ofstream(CacheFolder(r)) << "x";
      return false; }, ""},
    FolderCase{"AnotherUsersInThePrivateRuntimeDir", [](const fs::path& r) {
      MakeFolder(r / "xdg" / ("keyloom-virtual-" + std::to_string(geteuid())), fs::perms::owner_all);
      fs::permissions(r / "xdg", fs::perms::owner_all);
      if (chown((r / "xdg" / ("keyloom-virtual-" + std::to_string(geteuid()))).c_str(), kOtherUser, kOtherUser) != 0) ADD_FAILURE() << "chown";
      return true; }, "", true}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom
