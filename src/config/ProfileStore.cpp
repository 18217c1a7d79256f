#include "config/ProfileStore.h"

#include <cerrno>
#include <utility>

#include "config/FolderPath.h"
#include "config/SaveFailureLog.h"
#include "platform/DataFileReader.h"
#include "platform/FolderEntries.h"

namespace keyloom {
namespace {

constexpr const char* kProfilesFolder = "profiles";
constexpr const char* kIndexFile = "profiles.xml";

// Why a folder keyloom would make or use cannot be one.
platform::FileStatus NoFolder(platform::EntryKind kind) {
  return kind == platform::EntryKind::Link ? platform::FileStatus::SymbolicLink()
                                           : platform::FileStatus::FromErrno(ENOTDIR);
}

}  // namespace

ProfileStore::ProfileStore(std::string userFolder, platform::IAtomicFileWriter* target)
    : writer_(std::move(userFolder), target) {}

std::string ProfileStore::ProfilesFolder() const { return PathInFolder(UserFolder(), kProfilesFolder); }

std::string ProfileStore::IndexPath() const { return PathInFolder(ProfilesFolder(), kIndexFile); }

std::string ProfileStore::FolderPath(const Profile& profile) const {
  return profile.IsDefault() ? UserFolder() : PathInFolder(ProfilesFolder(), profile.folder);
}

ProfileFiles ProfileStore::Files(const Profile& profile) const {
  const std::string folder = FolderPath(profile);
  return {PathInFolder(folder, "record.xml"), PathInFolder(folder, "ledeffect.xml"),
          PathInFolder(folder, "sidemodel.xml")};
}

bool ProfileStore::LoadIndex(ProfileIndex& index) {
  index.SetFileWriter(&writer_);
  return index.Load(IndexPath());
}

bool ProfileStore::FolderInUse(const std::string& folder) const {
  return platform::LookAtEntry(PathInFolder(ProfilesFolder(), folder)) != platform::EntryKind::Missing;
}

void ProfileStore::RemoveFiles(const std::string& folder, const ProfileFiles& files) {
  // A link or a file in the folder's place, or in profiles/'s, is left be.
  if (!writer_.CheckPlace(files.records).ok() || platform::LookAtEntry(folder) != platform::EntryKind::Folder) return;
  for (const std::string* file : {&files.records, &files.lighting, &files.sideLight}) {
    if (platform::LookAtEntry(*file) == platform::EntryKind::File) platform::RemoveRegularFile(*file);
  }
  // Fails, as it should, while anything else is in it.
  platform::RemoveEmptyFolder(folder);
}

ProfileEdit ProfileStore::Create(ProfileIndex& index, std::string_view name, std::string_view from) {
  const Profile* source = index.Find(from);
  if (source == nullptr) return ProfileEdit::Unknown;
  const ProfileFiles sourceFiles = Files(*source);
  const ProfileIndex::Contents before = index.contents();
  const ProfileEdit added = index.Add(name, [this](const std::string& folder) { return FolderInUse(folder); });
  if (added != ProfileEdit::Ok) return added;
  const std::string folder = FolderPath(index.profiles().back());
  const ProfileFiles files = Files(index.profiles().back());

  // Undoes what was made so far: the files and the folder this call made,
  // profiles/ too when this call made it and it is empty again.
  const std::string profiles = ProfilesFolder();
  bool madeProfiles = false, madeFolder = false;
  const auto undo = [&] {
    if (madeFolder) RemoveFiles(folder, files);
    if (madeProfiles) platform::RemoveEmptyFolder(profiles);
    index.Restore(before);
    return ProfileEdit::NotSaved;
  };
  const auto fail = [&](const std::string& path, const platform::FileStatus& status) {
    SaveFailures().Report(path, status);
    return undo();
  };

  switch (const platform::EntryKind kind = platform::LookAtEntry(profiles)) {
    case platform::EntryKind::Folder:
      break;
    case platform::EntryKind::Missing:
      if (const platform::FileStatus made = platform::MakeFolder(profiles); !made.ok()) return fail(profiles, made);
      madeProfiles = true;
      break;
    default:
      return fail(profiles, NoFolder(kind));
  }
  // A fresh folder, never one that is there already.
  if (const platform::FileStatus made = platform::MakeFolder(folder); !made.ok()) return fail(folder, made);
  madeFolder = true;

  const std::pair<const std::string*, const std::string*> copies[] = {
      {&sourceFiles.records, &files.records},
      {&sourceFiles.lighting, &files.lighting},
      {&sourceFiles.sideLight, &files.sideLight},
  };
  for (const auto& [in, out] : copies) {
    // What a model would not read (a profile's folder in a link's place, a
    // folder in a file's place, a huge file) gives nothing to copy either.
    if (!writer_.CheckPlace(*in).ok()) continue;
    std::string bytes;
    const platform::FileStatus read = platform::ReadDataFile(*in, bytes);
    if (read.fault == platform::FileFault::Missing || read.fault == platform::FileFault::NotRegular ||
        read.fault == platform::FileFault::TooLarge)
      continue;
    if (!read.ok()) return fail(*out, read);
    if (!writer_.CreateNew(*out, bytes)) return fail(*out, platform::LastFileStatus());
  }
  // The index reports its own failure.
  if (!index.Save()) return undo();
  return ProfileEdit::Ok;
}

ProfileEdit ProfileStore::Remove(ProfileIndex& index, std::string_view name) {
  const Profile* profile = index.Find(name);
  if (profile == nullptr) return ProfileEdit::Unknown;
  if (profile->IsDefault()) return ProfileEdit::Default;
  const std::string folder = FolderPath(*profile);
  const ProfileFiles files = Files(*profile);
  const ProfileIndex::Contents before = index.contents();
  if (const ProfileEdit removed = index.Remove(name); removed != ProfileEdit::Ok) return removed;
  if (!index.Save()) {
    index.Restore(before);
    return ProfileEdit::NotSaved;
  }
  RemoveFiles(folder, files);
  return ProfileEdit::Ok;
}

}  // namespace keyloom
