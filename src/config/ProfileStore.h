#pragma once

#include <string>
#include <string_view>

#include "config/ConfinedFileWriter.h"
#include "config/ProfileIndex.h"

namespace keyloom {

// The three files that make a profile's settings, in the formats of
// record.xml, ledeffect.xml and sidemodel.xml.
struct ProfileFiles {
  std::string records;    // record.xml: KeyRecordList
  std::string lighting;   // ledeffect.xml: LightingEffectSettings
  std::string sideLight;  // sidemodel.xml: SideLightSettings

  bool operator==(const ProfileFiles&) const = default;
};

// The profiles on disk, in the user's folder:
//
//   record.xml, ledeffect.xml, sidemodel.xml   the default profile ("Standard")
//   profiles/profiles.xml                      the index (ProfileIndex)
//   profiles/1/record.xml, …                   the profile whose folder is "1"
//
// The default profile's files are the data files as they always were:
// nothing here moves, copies over or rewrites them. Another profile's
// folder is a number keyloom gave (never taken from its name) and is only
// ever used as a real folder: a link, a file or anything else in its place
// (or in place of profiles/) is never followed, written through or removed;
// its files read as missing and its saves fail, as the writer tells
// (ConfinedFileWriter, which every file here goes through).
class ProfileStore {
 public:
  // `userFolder` holds the data files; `target` writes what the store's
  // writer lets through (null: the system's atomic writer) and must
  // outlive the store.
  explicit ProfileStore(std::string userFolder, platform::IAtomicFileWriter* target = nullptr);
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  const std::string& UserFolder() const { return writer_.root(); }
  std::string IndexPath() const;
  // The folder of `profile`'s files: the user's folder for the default.
  std::string FolderPath(const Profile& profile) const;
  ProfileFiles Files(const Profile& profile) const;

  // The writer the index and the copies go through, and that a model of a
  // profile's files should save through (the lead of each model's writer
  // chain): it leaves a profile whose folder is not a real folder alone.
  ConfinedFileWriter& Writer() { return writer_; }

  // Loads the index from IndexPath(), saving through Writer().
  bool LoadIndex(ProfileIndex& index);

  // Whether anything has the name `folder` inside profiles/ (a number no
  // profile may be given while so).
  bool FolderInUse(const std::string& folder) const;

  // A new profile `name` at the end of `index`, its files a copy of those
  // of the profile `from` (a file `from` lacks is not copied: the new
  // profile starts with that file's defaults), then the index saved. When
  // anything fails to be written, whatever was made is removed again, the
  // index is as it was, the failure is reported as a failed save is, and
  // the result is NotSaved.
  ProfileEdit Create(ProfileIndex& index, std::string_view name, std::string_view from);
  // Takes `name` from the index and saves it; then removes the profile's
  // three files and its folder if that leaves it empty. Nothing else is
  // removed: another file in the folder keeps it, a link or a file in the
  // folder's place stays as it is. When the index cannot be saved it is as
  // it was, nothing is removed and the result is NotSaved.
  ProfileEdit Remove(ProfileIndex& index, std::string_view name);

 private:
  std::string ProfilesFolder() const;
  // Removes the three files of the folder `folder` (a path) and the folder
  // when that empties it; only real files and a real folder.
  void RemoveFiles(const std::string& folder, const ProfileFiles& files);

  ConfinedFileWriter writer_;
};

}  // namespace keyloom
