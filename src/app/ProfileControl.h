#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "config/ApplicationRule.h"
#include "config/ProfileIndex.h"
#include "config/ProfileStore.h"

namespace keyloom {

// The profiles of the running keyloom as the command line (and, later, the
// window) changes them: the index and the folders on disk, and the profile
// in force. UI thread.
//
// Each change is saved before it counts: an index the disk did not take is
// put back as it was, and the answer says so.
class ProfileControl {
 public:
  // Puts a profile's files in force (the window's SwitchProfile).
  using Switch = std::function<void(const ProfileFiles&)>;

  // `target` writes what the store's writer lets through (null: the
  // system's atomic writer).
  explicit ProfileControl(std::string userFolder, platform::IAtomicFileWriter* target = nullptr);

  // Reads the index; the files of the profile active when keyloom last ran.
  ProfileFiles Load();
  void SetSwitch(Switch putInForce) { switch_ = std::move(putInForce); }

  const ProfileIndex& index() const { return index_; }
  ProfileStore& store() { return store_; }
  const std::string& ActiveName() const { return index_.Active().name; }

  // The answers, in the words the command line understands: "ok", or
  // "no such profile", "exists", "bad name", "default", "bad rule",
  // "no such rule", "not saved" (nothing changed).
  //
  // Chosen by hand: it comes into force and stays until the focus goes to a
  // window a rule names.
  std::string_view Choose(std::string_view name);
  // A copy of the profile in force, at the end of the list.
  std::string_view Add(std::string_view name);
  // The default profile comes into force when the removed one was.
  std::string_view Remove(std::string_view name);
  // A rule more for `name`; one it has already is fine.
  std::string_view Match(std::string_view name, const ApplicationRule& rule);
  std::string_view Unmatch(std::string_view name, const ApplicationRule& rule);

  // The window that has the focus changed: the first profile with a rule
  // that names it comes into force, or, when none does, the one chosen by
  // hand. Nothing happens while that is the one in force already.
  void OnFocus(const FocusedWindow& window);
  // The focus source in use ("x11", ...), or empty when there is none.
  void SetFocusSource(std::string name) { focusSource_ = std::move(name); }
  const std::string& FocusSource() const { return focusSource_; }

  // One line of JSON: {"profiles":[{"name":…,"rules":[{"app":…},…]},…],
  // "chosen":…,"active":…}; a rule lists only the parts it has.
  std::string ListJson() const;

 private:
  std::string_view SaveOr(ProfileIndex::Contents before);
  void PutActiveInForce();

  ProfileStore store_;
  ProfileIndex index_;
  Switch switch_;
  std::string focusSource_;
};

}  // namespace keyloom
