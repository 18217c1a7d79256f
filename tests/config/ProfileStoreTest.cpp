#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProfileListing.h"
#include "config/ProfileStore.h"
#include "config/SaveFailureLog.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "macros/KeyRecordList.h"
#include "platform/AtomicFileWriter.h"
#include "support/FullDiskFileWriter.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

const std::string kRecords =
    "<?xml version=\"1.0\"?>\n<record code=\"112\" type=\"1\" repeat=\"0\" name=\"F1\" group=\"B\" mode=\"0\">\n"
    "\t<item code=\"66\" state=\"0\" delay=\"0\" name=\"\" />\n</record>\n";
const std::string kLighting = "<?xml version=\"1.0\"?>\n<effect sel=\"3\">\n\t<item speed=\"2\" brightness=\"1\" deriction=\"1\" selection=\"2\" />\n</effect>\n";

// Everything under `folder`, links not followed: "name" → "file:<bytes>",
// "folder", "link:<target>" or "other".
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = fs::relative(path, folder).generic_string();
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
      contents[name] = "link:" + fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
      contents[name] = "folder";
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(path, std::ios::binary);
      contents[name] = "file:" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      contents[name] = "other";
    }
  }
  return contents;
}

using test::Listed;

std::vector<std::string> ReportedNames(const SaveFailureLog& log, const fs::path& root) {
  std::vector<std::string> names;
  // By the names as given: a link on the way is not resolved.
  const std::string prefix = (root / "").string();
  for (const SaveFailure& failure : log.Reported()) {
    names.push_back(failure.path.starts_with(prefix) ? fs::path(failure.path.substr(prefix.size())).generic_string()
                                                     : failure.path);
  }
  return names;
}

struct PathCase {
  std::string userFolder;
  ProfileFiles standard;
  ProfileFiles first;  // the profile whose folder is "1"
  std::string index;
};

TEST(ProfileStorePaths, DefaultProfile_ShouldBeTheDataFilesBesideTheProgram_AndOthersBelowProfiles) {
  const std::vector<PathCase> cases = {
      {"/home/u/.config/keyloom",
       {"/home/u/.config/keyloom/record.xml", "/home/u/.config/keyloom/ledeffect.xml",
        "/home/u/.config/keyloom/sidemodel.xml"},
       {"/home/u/.config/keyloom/profiles/1/record.xml", "/home/u/.config/keyloom/profiles/1/ledeffect.xml",
        "/home/u/.config/keyloom/profiles/1/sidemodel.xml"},
       "/home/u/.config/keyloom/profiles/profiles.xml"},
      {"/opt/keyloom/",
       {"/opt/keyloom/record.xml", "/opt/keyloom/ledeffect.xml", "/opt/keyloom/sidemodel.xml"},
       {"/opt/keyloom/profiles/1/record.xml", "/opt/keyloom/profiles/1/ledeffect.xml",
        "/opt/keyloom/profiles/1/sidemodel.xml"},
       "/opt/keyloom/profiles/profiles.xml"},
      {"/", {"/record.xml", "/ledeffect.xml", "/sidemodel.xml"},
       {"/profiles/1/record.xml", "/profiles/1/ledeffect.xml", "/profiles/1/sidemodel.xml"}, "/profiles/profiles.xml"},
      {"C:\\Users\\u\\AppData\\Roaming\\keyloom",
       {"C:\\Users\\u\\AppData\\Roaming\\keyloom\\record.xml", "C:\\Users\\u\\AppData\\Roaming\\keyloom\\ledeffect.xml",
        "C:\\Users\\u\\AppData\\Roaming\\keyloom\\sidemodel.xml"},
       {"C:\\Users\\u\\AppData\\Roaming\\keyloom\\profiles\\1\\record.xml",
        "C:\\Users\\u\\AppData\\Roaming\\keyloom\\profiles\\1\\ledeffect.xml",
        "C:\\Users\\u\\AppData\\Roaming\\keyloom\\profiles\\1\\sidemodel.xml"},
       "C:\\Users\\u\\AppData\\Roaming\\keyloom\\profiles\\profiles.xml"},
  };
  for (const PathCase& c : cases) {
    const ProfileStore store(c.userFolder);
    EXPECT_EQ(store.Files(Profile{"Standard", "", {}}), c.standard) << c.userFolder;
    EXPECT_EQ(store.Files(Profile{"Counter", "1", {}}), c.first) << c.userFolder;
    EXPECT_EQ(store.IndexPath(), c.index) << c.userFolder;
  }
}

class ProfileStoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("record.xml", kRecords);
    dir.Write("ledeffect.xml", kLighting);
    dir.Write("macro.xml", "<macro/>");
  }
  std::string Root() const { return dir.path().string(); }
  // The default profile's files and the macro library, as they are.
  std::map<std::string, std::string> DataFiles() const {
    std::map<std::string, std::string> files = Contents(dir.path());
    std::erase_if(files, [](const auto& entry) { return entry.first.starts_with("profiles"); });
    return files;
  }

  test::TempDir dir;
  SaveFailureLog failures;
  ScopedSaveFailureLog scoped{failures};
};

// A user who never makes a profile sees no new file, whatever else is asked.
TEST_F(ProfileStoreFolder, OperationsThatMakeNoProfile_ShouldLeaveNoTrace) {
  const std::map<std::string, std::string> before = Contents(dir.path());
  const auto modified = fs::last_write_time(dir.path() / "record.xml");
  ProfileStore store(Root());
  ProfileIndex index;
  EXPECT_FALSE(store.LoadIndex(index));
  const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
      {"save", [&] { return index.Save(); }},
      {"choose the default", [&] { return index.SetChosen("Standard") == ProfileEdit::Ok && index.Save(); }},
      {"create with a blank name", [&] { return store.Create(index, "  ", "Standard") == ProfileEdit::BadName; }},
      {"create with the default's name", [&] { return store.Create(index, "standard", "Standard") == ProfileEdit::Exists; }},
      {"create from nobody", [&] { return store.Create(index, "New", "Nobody") == ProfileEdit::Unknown; }},
      {"remove the default", [&] { return store.Remove(index, "Standard") == ProfileEdit::Default; }},
      {"remove nobody", [&] { return store.Remove(index, "Nobody") == ProfileEdit::Unknown; }},
      {"reload", [&] { return !store.LoadIndex(index); }},
  };
  for (const auto& [what, operation] : operations) {
    EXPECT_TRUE(operation()) << what;
    EXPECT_EQ(Contents(dir.path()), before) << what;
  }
  EXPECT_EQ(fs::last_write_time(dir.path() / "record.xml"), modified);
  EXPECT_TRUE(failures.Reported().empty());
}

TEST_F(ProfileStoreFolder, Create_ShouldCopyTheSourceFilesIntoANumberedFolder_AndLeaveTheDefaultAsItWas) {
  const std::map<std::string, std::string> data = DataFiles();
  ProfileStore store(Root());
  ProfileIndex index;
  store.LoadIndex(index);
  ASSERT_EQ(store.Create(index, "Counter", "Standard"), ProfileEdit::Ok);
  std::map<std::string, std::string> expected = data;
  expected["profiles"] = "folder";
  expected["profiles/1"] = "folder";
  expected["profiles/1/record.xml"] = "file:" + kRecords;
  expected["profiles/1/ledeffect.xml"] = "file:" + kLighting;  // sidemodel.xml: none to copy
  expected["profiles/profiles.xml"] = "file:<?xml version=\"1.0\"?>\n<profiles chosen=\"Standard\" active=\"Standard\">\n"
                                      "\t<profile name=\"Standard\" />\n\t<profile name=\"Counter\" folder=\"1\" />\n"
                                      "</profiles>\n";
  EXPECT_EQ(Contents(dir.path()), expected);
#ifndef _WIN32
  // Recorded macros may hold whatever was typed: the owner's alone.
  for (const char* made : {"profiles", "profiles/1"}) {
    EXPECT_EQ(fs::status(dir.path() / made).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none) << made;
  }
  EXPECT_EQ(fs::status(dir.path() / "profiles/1/record.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif

  // From a profile of its own, into the next number.
  dir.Write("profiles/1/sidemodel.xml", "<effect sel=\"5\"/>");
  ASSERT_EQ(store.Create(index, "Counter 2", "counter"), ProfileEdit::Ok);
  EXPECT_EQ(dir.Read("profiles/2/sidemodel.xml"), "<effect sel=\"5\"/>");
  EXPECT_EQ(dir.Read("profiles/2/record.xml"), kRecords);
  EXPECT_EQ(DataFiles(), data);

  // The models read the copies where the store says they are.
  ProfileIndex reread;
  ASSERT_TRUE(store.LoadIndex(reread));
  EXPECT_EQ(Listed(reread), "Standard: Counter:1 Counter 2:2");
  KeyRecordList records;
  ASSERT_TRUE(records.Load(store.Files(*reread.Find("Counter 2")).records));
  ASSERT_EQ(records.records.size(), 1u);
  EXPECT_EQ(records.records[0].code, 112);
  EXPECT_TRUE(failures.Reported().empty());
}

TEST_F(ProfileStoreFolder, Remove_ShouldTakeTheThreeFilesAndTheFolderOnlyWhenThatEmptiesIt) {
  ProfileStore store(Root());
  ProfileIndex index;
  store.LoadIndex(index);
  ASSERT_EQ(store.Create(index, "A", "Standard"), ProfileEdit::Ok);
  ASSERT_EQ(store.Create(index, "B", "Standard"), ProfileEdit::Ok);
  dir.Write("profiles/2/notes.txt", "mine");
  dir.Write("profiles/2/record.xml.bad-20260101-000000", "<old");
  const std::map<std::string, std::string> data = DataFiles();

  ASSERT_EQ(store.Remove(index, "a"), ProfileEdit::Ok);
  ASSERT_EQ(store.Remove(index, "B"), ProfileEdit::Ok);
  std::map<std::string, std::string> expected = data;
  expected["profiles"] = "folder";
  expected["profiles/2"] = "folder";
  expected["profiles/2/notes.txt"] = "file:mine";
  expected["profiles/2/record.xml.bad-20260101-000000"] = "file:<old";
  expected["profiles/profiles.xml"] = "file:<?xml version=\"1.0\"?>\n<profiles chosen=\"Standard\" active=\"Standard\">\n"
                                      "\t<profile name=\"Standard\" />\n</profiles>\n";
  EXPECT_EQ(Contents(dir.path()), expected);

  // "1" is free again; "2" stays taken while its folder is there.
  ASSERT_EQ(store.Create(index, "C", "Standard"), ProfileEdit::Ok);
  ASSERT_EQ(store.Create(index, "D", "Standard"), ProfileEdit::Ok);
  EXPECT_EQ(Listed(index), "Standard: C:1 D:3");
}

// The system's writer on a disk that is full from the `failing`-th new file
// on (1: the first), and for every replaced one when `failing` is 0.
class FullFrom : public platform::IAtomicFileWriter {
 public:
  explicit FullFrom(int failing) : failing_(failing) {}
  bool Write(const std::string& path, std::string_view bytes) override {
    if (failing_ == 0) return Full();
    return platform::SystemAtomicFileWriter().Write(path, bytes);
  }
  bool CreateNew(const std::string& path, std::string_view bytes) override {
    if (++created_ >= failing_ && failing_ > 0) return Full();
    return platform::SystemAtomicFileWriter().CreateNew(path, bytes);
  }

 private:
  static bool Full() {
    platform::SetLastFileStatus(platform::FileStatus::FromErrno(ENOSPC));
    return false;
  }
  int failing_;
  int created_ = 0;
};

struct FailureCase {
  const char* what;
  std::function<std::unique_ptr<platform::IAtomicFileWriter>()> writer;
  std::string reported;  // the file whose save is reported; N: the new folder
};

// Whatever write fails, nothing is half made: no folder, no file, no entry.
TEST_F(ProfileStoreFolder, CreateThatCannotBeWritten_ShouldLeaveNothingBehind) {
  const std::vector<FailureCase> cases = {
      {"the copy of record.xml, midway", [] { return test::MakeFullDiskFileWriter(10); }, "profiles/N/record.xml"},
      {"the copy of ledeffect.xml", [] { return std::make_unique<FullFrom>(2); }, "profiles/N/ledeffect.xml"},
      {"the index", [] { return std::make_unique<FullFrom>(0); }, "profiles/profiles.xml"},
  };
  for (const FailureCase& c : cases) {
    for (const bool earlierProfile : {false, true}) {
      test::TempDir folder;
      folder.Write("record.xml", kRecords);
      folder.Write("ledeffect.xml", kLighting);
      SaveFailureLog log;
      ScopedSaveFailureLog scopedLog(log);
      ProfileIndex index;
      if (earlierProfile) {
        // profiles/ is there already, with a profile whose folder is "1".
        ProfileStore working(folder.path().string());
        working.LoadIndex(index);
        ASSERT_EQ(working.Create(index, "Earlier", "Standard"), ProfileEdit::Ok);
      }
      const std::map<std::string, std::string> before = Contents(folder.path());
      const std::string listed = Listed(index);
      const std::unique_ptr<platform::IAtomicFileWriter> writer = c.writer();
      ProfileStore store(folder.path().string(), writer.get());
      store.LoadIndex(index);
      EXPECT_EQ(store.Create(index, "New", "Standard"), ProfileEdit::NotSaved) << c.what;
      EXPECT_EQ(Contents(folder.path()), before) << c.what;
      EXPECT_EQ(Listed(index), listed) << c.what;
      std::string reported = c.reported;
      if (const size_t n = reported.find('N'); n != std::string::npos) reported[n] = earlierProfile ? '2' : '1';
      EXPECT_EQ(ReportedNames(log, folder.path()), std::vector<std::string>{reported}) << c.what;
    }
  }
}

bool MakeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  fs::create_directories(link.parent_path(), ec);
  if (folder) {
    fs::create_directory_symlink(target, link, ec);
  } else {
    fs::create_symlink(target, link, ec);
  }
  return !ec;
}

struct OddFolderCase {
  const char* what;
  // Puts the odd thing at `place`; `outside` is a folder elsewhere, holding
  // a profile's three files. False when this system cannot make it.
  std::function<bool(const fs::path& place, const fs::path& outside)> make;
};
std::ostream& operator<<(std::ostream& out, const OddFolderCase& c) { return out << c.what; }

const std::vector<OddFolderCase> kOddFolders = {
    {"a link to a folder elsewhere", [](const fs::path& p, const fs::path& o) { return MakeLink(o, p, true); }},
    {"a link to a file elsewhere",
     [](const fs::path& p, const fs::path& o) { return MakeLink(o / "record.xml", p, false); }},
    {"a dangling link", [](const fs::path& p, const fs::path& o) { return MakeLink(o / "gone", p, true); }},
    {"a file",
     [](const fs::path& p, const fs::path&) {
       fs::create_directories(p.parent_path());
       std::ofstream(p) << "<record code=\"1\"/>";
       return true;
     }},
};

class OddProfileFolder : public ProfileStoreFolder, public ::testing::WithParamInterface<OddFolderCase> {
 protected:
  void SetUp() override {
    ProfileStoreFolder::SetUp();
    outside.Write("record.xml", kRecords);
    outside.Write("ledeffect.xml", kLighting);
    outside.Write("sidemodel.xml", "<effect sel=\"5\"/>");
  }
  test::TempDir outside;
};

// A profile whose folder is no folder: its models run on their defaults,
// their saves fail and are reported, and nothing is written, read or
// removed through it.
TEST_P(OddProfileFolder, ShouldNeverBeFollowed_ReadWrittenOrRemoved) {
  dir.Write("profiles/profiles.xml",
            "<profiles chosen=\"Odd\"><profile name=\"Standard\"/><profile name=\"Odd\" folder=\"1\"/></profiles>");
  if (!GetParam().make(dir.path() / "profiles" / "1", outside.path())) GTEST_SKIP() << "no links here";
  const std::map<std::string, std::string> elsewhere = Contents(outside.path());
  const std::string odd = Contents(dir.path())["profiles/1"];

  ProfileStore store(Root());
  ProfileIndex index;
  ASSERT_TRUE(store.LoadIndex(index));
  ASSERT_EQ(index.Chosen().name, "Odd");
  const ProfileFiles files = store.Files(index.Chosen());
  EXPECT_EQ(files.records, (dir.path() / "profiles" / "1" / "record.xml").string());

  KeyRecordList records;
  LightingEffectSettings lighting;
  SideLightSettings side;
  records.SetFileWriter(&store.Writer());
  lighting.SetFileWriter(&store.Writer());
  side.SetFileWriter(&store.Writer());
  EXPECT_FALSE(records.Load(files.records));
  EXPECT_FALSE(lighting.Load(files.lighting));
  EXPECT_FALSE(side.Load(files.sideLight));
  EXPECT_TRUE(records.records.empty());
  EXPECT_EQ(lighting.GetCurrent(), LightingEffectSettings::kDefaultCurrent);
  EXPECT_EQ(side.GetCurrent(), SideLightSettings::kDefaultCurrent);
  records.AddOrReplace(KeyRecord{65, RecordType::SingleKey, 0, 0, L"A", L"B", {}});
  EXPECT_FALSE(records.Save());
  EXPECT_FALSE(lighting.SetCurrent(4));
  EXPECT_FALSE(side.SetCurrent(4));
  std::vector<std::string> reported = ReportedNames(failures, dir.path());
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::string>{"profiles/1/ledeffect.xml", "profiles/1/record.xml",
                                                "profiles/1/sidemodel.xml"}));

  // A copy of it copies nothing from elsewhere; removing it leaves it be.
  ASSERT_EQ(store.Create(index, "Copy", "Odd"), ProfileEdit::Ok);
  EXPECT_EQ(Contents(dir.path())["profiles/2"], "folder");
  EXPECT_FALSE(fs::exists(dir.path() / "profiles" / "2" / "record.xml"));
  ASSERT_EQ(store.Remove(index, "Odd"), ProfileEdit::Ok);
  EXPECT_EQ(Contents(dir.path())["profiles/1"], odd);
  EXPECT_EQ(Contents(outside.path()), elsewhere);
}

INSTANTIATE_TEST_SUITE_P(Things, OddProfileFolder, ::testing::ValuesIn(kOddFolders), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

class OddProfilesFolder : public OddProfileFolder {};

// profiles/ itself no folder: the index is not read through it, and nothing
// is made or written through it; each attempt is reported.
TEST_P(OddProfilesFolder, ShouldNeverBeFollowed_OrWrittenThrough) {
  outside.Write("profiles.xml", "<profiles><profile name=\"Elsewhere\" folder=\"1\"/></profiles>");
  if (!GetParam().make(dir.path() / "profiles", outside.path())) GTEST_SKIP() << "no links here";
  const std::map<std::string, std::string> before = Contents(dir.path());
  const std::map<std::string, std::string> elsewhere = Contents(outside.path());

  ProfileStore store(Root());
  ProfileIndex index;
  EXPECT_FALSE(store.LoadIndex(index));
  EXPECT_EQ(Listed(index), "Standard:");
  EXPECT_EQ(store.Create(index, "New", "Standard"), ProfileEdit::NotSaved);
  EXPECT_EQ(Listed(index), "Standard:");
  ASSERT_EQ(index.SetRules("Standard", {{"", "explorer", ""}}), ProfileEdit::Ok);
  EXPECT_FALSE(index.Save());
  EXPECT_EQ(ReportedNames(failures, dir.path()), (std::vector<std::string>{"profiles", "profiles/profiles.xml"}));
  EXPECT_EQ(Contents(dir.path()), before);
  EXPECT_EQ(Contents(outside.path()), elsewhere);
}

INSTANTIATE_TEST_SUITE_P(Things, OddProfilesFolder, ::testing::ValuesIn(kOddFolders), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A name is never part of a path: whatever it holds, each profile lives in
// a numbered folder below profiles/.
TEST_F(ProfileStoreFolder, OddNames_ShouldNeverLeadOutsideProfiles) {
  const std::vector<std::string> names = {"..", "../..", "/", "\\", "a/../../b", "C:\\x", "中文", "\"'<&>", "~",
                                          "*", "nul", "profiles.xml"};
  ProfileStore store(Root());
  ProfileIndex index;
  store.LoadIndex(index);
  for (const std::string& name : names) EXPECT_EQ(store.Create(index, name, "Standard"), ProfileEdit::Ok) << name;
  ProfileIndex reread;
  ASSERT_TRUE(store.LoadIndex(reread));
  ASSERT_EQ(reread.profiles().size(), names.size() + 1);
  for (size_t i = 1; i < reread.profiles().size(); ++i) {
    EXPECT_EQ(reread.profiles()[i].name, names[i - 1]);
    EXPECT_EQ(store.Files(reread.profiles()[i]).records,
              (dir.path() / "profiles" / std::to_string(i) / "record.xml").string());
  }
  for (const auto& [name, what] : Contents(dir.path())) {
    const bool dataFile = name == "record.xml" || name == "ledeffect.xml" || name == "macro.xml";
    const bool profileFolder = name == "profiles" || name == "profiles/profiles.xml" ||
                               (name.starts_with("profiles/") && name.find_first_not_of("0123456789", 9) == std::string::npos);
    const bool profileFile = name.starts_with("profiles/") &&
                             (name.ends_with("/record.xml") || name.ends_with("/ledeffect.xml")) &&
                             name.substr(9, name.rfind('/') - 9).find_first_not_of("0123456789") == std::string::npos;
    EXPECT_TRUE(dataFile || profileFolder || profileFile) << name;
  }
}

}  // namespace
}  // namespace keyloom
