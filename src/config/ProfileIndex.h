#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ApplicationRule.h"
#include "config/ModelFile.h"

namespace keyloom {

// One profile: a name, the folder of its files and when it becomes active
// by itself. The default profile has no folder: its files are the data files
// beside the program.
struct Profile {
  std::string name;
  std::string folder;  // "1", "2", …; empty for the default
  std::vector<ApplicationRule> rules;

  bool IsDefault() const { return folder.empty(); }
  bool operator==(const Profile&) const = default;
};

// What an edit of the profiles came to.
enum class ProfileEdit {
  Ok,
  Exists,    // another profile has that name (letter case aside)
  BadName,   // no name once trimmed, too long, a control character, no UTF-8
  Unknown,   // no profile has that name
  Default,   // the default profile is neither removed, renamed nor moved
  BadRule,   // a rule without any part, or with text that is no UTF-8
  NotSaved,  // the disk did not take it; nothing changed (the failure is reported)
};

// "ok", "exists", "bad name", …: for the terminal and the logs.
std::string_view Describe(ProfileEdit edit);

// The list of profiles and its file, profiles/profiles.xml: the names in
// their order, each one's folder and rules, the profile chosen by hand and
// the active one. The default profile, "Standard", is always there and
// always first. Names are unique without regard to ASCII letter case.
//
// Edits change the list in memory; Save writes it. An index that was never
// needed (the default alone, without rules, chosen and active) is not
// written where there is no file yet, so a user who makes no profile sees no
// new file or folder.
class ProfileIndex {
 public:
  static constexpr std::string_view kDefaultName = "Standard";

  // Only the default profile, chosen and active.
  ProfileIndex();

  // Remembers `path` and reads it. False when there is nothing to read or
  // the file is damaged; what could be read is kept. A missing file leaves
  // the default alone. An entry that breaks the rules (a folder that is not
  // a plain decimal number, a name that is empty, too long or taken, a
  // second entry of the same folder, an invalid rule) is dropped
  // alone, and the file is kept as "profiles.xml.bad-<time>" at the next
  // save, as a damaged file is. Names are trimmed.
  bool Load(const std::string& path);
  // Writes the list to the remembered path, making its folder when it is
  // missing (see above for when nothing is written). False when the disk
  // did not take it; the failure is reported as any failed save is.
  bool Save();
  const std::string& Path() const { return file_.path(); }
  // Saves go through `writer` (null: the system's atomic writer); a writer
  // that refuses the index's place leaves it unread and unwritten.
  void SetFileWriter(platform::IAtomicFileWriter* writer) {
    writer_ = writer;
    file_.SetWriter(writer);
  }

  // In their order, the default first.
  const std::vector<Profile>& profiles() const { return profiles_; }
  // The profile named `name` (letter case aside); null when none is. The
  // pointer is good until the next edit.
  const Profile* Find(std::string_view name) const;
  // The profile chosen by hand, and the active one (chosen, or made active
  // by a rule); the default when the remembered name is no profile's.
  const Profile& Chosen() const;
  const Profile& Active() const;
  ProfileEdit SetChosen(std::string_view name);
  ProfileEdit SetActive(std::string_view name);

  // A new profile at the end, without rules. Its folder is the lowest
  // number no profile has and `folderInUse` does not call taken (the store
  // answers whether something of that name is on disk).
  ProfileEdit Add(std::string_view name, const std::function<bool(const std::string&)>& folderInUse = {});
  // Renaming to another spelling of the same name is fine.
  ProfileEdit Rename(std::string_view name, std::string_view newName);
  // A removed profile chosen or active gives its place to the default.
  ProfileEdit Remove(std::string_view name);
  // To `position` in the list (1 at the earliest; past the end: last).
  ProfileEdit Move(std::string_view name, size_t position);
  ProfileEdit SetRules(std::string_view name, std::vector<ApplicationRule> rules);

  // The first profile, in list order, with a rule that matches `window`;
  // null when none has.
  const Profile* ForWindow(const FocusedWindow& window) const;

  // Everything the edits change, to put back an edit whose save failed.
  struct Contents {
    std::vector<Profile> profiles;
    std::string chosen;
    std::string active;
  };
  Contents contents() const { return {profiles_, chosen_, active_}; }
  void Restore(Contents contents);

 private:
  // Takes the entries of `doc`; how many were dropped.
  size_t Read(const pugi::xml_document& doc);
  bool Needed() const;
  size_t IndexOf(std::string_view name) const;
  const Profile& NamedOrDefault(std::string_view name) const;

  ModelFile file_;
  platform::IAtomicFileWriter* writer_ = nullptr;
  std::vector<Profile> profiles_;
  std::string chosen_;
  std::string active_;
};

}  // namespace keyloom
