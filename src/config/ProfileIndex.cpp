#include "config/ProfileIndex.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "config/ProfileName.h"
#include "config/SaveFailureLog.h"
#include "config/XmlLookup.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FolderEntries.h"

namespace keyloom {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// Folders are numbered from 1; nine digits are more profiles than anyone makes.
constexpr size_t kFolderMaxDigits = 9;

// A folder name keyloom could have given: "1", "2", … "999999999". Nothing
// else can be a path inside profiles/: no separator, no "..", no leading
// zero that would make "01" another folder than "1".
bool IsFolderName(std::string_view folder) {
  if (folder.empty() || folder.size() > kFolderMaxDigits || folder.front() == '0') return false;
  return std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator == 0 ? 1 : separator);
}

}  // namespace

std::string_view Describe(ProfileEdit edit) {
  switch (edit) {
    case ProfileEdit::Ok:
      return "ok";
    case ProfileEdit::Exists:
      return "exists";
    case ProfileEdit::BadName:
      return "bad name";
    case ProfileEdit::Unknown:
      return "unknown";
    case ProfileEdit::Default:
      return "default";
    case ProfileEdit::BadRule:
      return "bad rule";
    case ProfileEdit::NotSaved:
      return "not saved";
  }
  return "unknown";
}

ProfileIndex::ProfileIndex()
    : profiles_{Profile{std::string(kDefaultName), {}, {}}}, chosen_(kDefaultName), active_(kDefaultName) {}

bool ProfileIndex::Load(const std::string& path) {
  Restore(ProfileIndex().contents());
  pugi::xml_document doc;
  if (!file_.Load(path, doc, ModelFile::EmptyDocument::Malformed, {"profiles"})) return false;
  // Another document (kept aside by the file) holds no profiles.
  return Read(doc) == 0 && ChildNoCase(doc, "profiles");
}

size_t ProfileIndex::Read(const pugi::xml_document& doc) {
  const pugi::xml_node root = ChildNoCase(doc, "profiles");
  size_t dropped = 0;
  std::string why;
  const auto drop = [&](const char* reason) {
    if (dropped++ == 0) why = reason;
  };
  bool defaultSeen = false;
  // Looked up in sets: a file of many entries (by hand, or damaged) must not
  // take a quadratic time to read.
  std::unordered_set<std::string> names{AsciiLowered(kDefaultName)};
  std::unordered_set<std::string> folders;
  for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element || !NameEqualsNoCase(entry.name(), "profile")) continue;
    Profile profile;
    for (pugi::xml_node rule = entry.first_child(); rule; rule = rule.next_sibling()) {
      if (rule.type() != pugi::node_element || !NameEqualsNoCase(rule.name(), "rule")) continue;
      ApplicationRule read{AttributeText(rule, "app"), AttributeText(rule, "exe"), AttributeText(rule, "title")};
      if (!read.Valid()) {
        drop("a rule without app, exe or title, or not in UTF-8");
        continue;
      }
      profile.rules.push_back(std::move(read));
    }
    const pugi::xml_attribute folder = AttributeNoCase(entry, "folder");
    if (!folder) {
      // The default profile: its name is its own, only its rules are read.
      if (defaultSeen) {
        drop("a second profile without a folder");
        continue;
      }
      defaultSeen = true;
      profiles_.front().rules = std::move(profile.rules);
      continue;
    }
    if (!IsFolderName(folder.value())) {
      drop("a folder that is not a plain number");
      continue;
    }
    profile.folder = folder.value();
    if (!NormalizeProfileName(AttributeText(entry, "name"), profile.name)) {
      drop("a name that is empty, too long or holds a control character");
      continue;
    }
    if (!names.insert(AsciiLowered(profile.name)).second) {
      drop("a name another profile has");
      continue;
    }
    if (!folders.insert(profile.folder).second) {
      drop("a folder another profile has");
      continue;
    }
    profiles_.push_back(std::move(profile));
  }
  chosen_ = NamedOrDefault(AttributeText(root, "chosen")).name;
  active_ = NamedOrDefault(AttributeText(root, "active")).name;
  if (dropped > 0) {
    file_.KeepAsideAtNextSave();
    std::fprintf(stderr,
                 "keyloom: %s: %zu %s dropped (%s); the whole file is kept as %s.bad-<time> at the next save\n",
                 file_.path().c_str(), dropped, dropped == 1 ? "entry" : "entries", why.c_str(), file_.path().c_str());
  }
  return dropped;
}

bool ProfileIndex::Needed() const {
  return profiles_.size() > 1 || !profiles_.front().rules.empty() || !Chosen().IsDefault() || !Active().IsDefault();
}

bool ProfileIndex::Save() {
  if (Path().empty()) return false;
  // Nothing to keep, and nowhere it was kept: no file, no folder.
  if (!Needed() && platform::LookAtEntry(Path()) == platform::EntryKind::Missing) return true;

  // The folder of the index is made on the first save that needs it, where
  // the writer would write (never through a link).
  platform::IAtomicFileWriter& writer = writer_ != nullptr ? *writer_ : platform::SystemAtomicFileWriter();
  const std::string folder = FolderOf(Path());
  if (!folder.empty() && writer.CheckPlace(Path()).ok() &&
      platform::LookAtEntry(folder) == platform::EntryKind::Missing) {
    const platform::FileStatus made = platform::MakeFolder(folder);
    if (!made.ok() && platform::LookAtEntry(folder) != platform::EntryKind::Folder) {
      SaveFailures().Report(Path(), made);
      return false;
    }
  }

  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("profiles");
  root.append_attribute("chosen").set_value(Chosen().name.c_str());
  root.append_attribute("active").set_value(Active().name.c_str());
  for (const Profile& profile : profiles_) {
    pugi::xml_node entry = root.append_child("profile");
    entry.append_attribute("name").set_value(profile.name.c_str());
    if (!profile.IsDefault()) entry.append_attribute("folder").set_value(profile.folder.c_str());
    for (const ApplicationRule& rule : profile.rules) {
      pugi::xml_node element = entry.append_child("rule");
      if (!rule.app.empty()) element.append_attribute("app").set_value(rule.app.c_str());
      if (!rule.exe.empty()) element.append_attribute("exe").set_value(rule.exe.c_str());
      if (!rule.title.empty()) element.append_attribute("title").set_value(rule.title.c_str());
    }
  }
  return file_.Save(doc);
}

size_t ProfileIndex::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < profiles_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(profiles_[i].name, name)) return i;
  }
  return kNone;
}

const Profile* ProfileIndex::Find(std::string_view name) const {
  const size_t i = IndexOf(name);
  return i == kNone ? nullptr : &profiles_[i];
}

// By position rather than through Find's pointer: GCC 12 turns "found ?
// *found : front()" after the search loop into an address that is neither.
const Profile& ProfileIndex::NamedOrDefault(std::string_view name) const {
  const size_t i = IndexOf(name);
  return profiles_[i == kNone ? 0 : i];
}

const Profile& ProfileIndex::Chosen() const { return NamedOrDefault(chosen_); }

const Profile& ProfileIndex::Active() const { return NamedOrDefault(active_); }

ProfileEdit ProfileIndex::SetChosen(std::string_view name) {
  const Profile* profile = Find(name);
  if (profile == nullptr) return ProfileEdit::Unknown;
  chosen_ = profile->name;
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::SetActive(std::string_view name) {
  const Profile* profile = Find(name);
  if (profile == nullptr) return ProfileEdit::Unknown;
  active_ = profile->name;
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::Add(std::string_view name, const std::function<bool(const std::string&)>& folderInUse) {
  Profile profile;
  if (!NormalizeProfileName(name, profile.name)) return ProfileEdit::BadName;
  if (IndexOf(profile.name) != kNone) return ProfileEdit::Exists;
  for (unsigned long number = 1;; ++number) {
    std::string folder = std::to_string(number);
    if (folder.size() > kFolderMaxDigits) return ProfileEdit::NotSaved;  // every number taken: never in practice
    const bool listed =
        std::any_of(profiles_.begin(), profiles_.end(), [&](const Profile& p) { return p.folder == folder; });
    if (listed || (folderInUse && folderInUse(folder))) continue;
    profile.folder = std::move(folder);
    break;
  }
  profiles_.push_back(std::move(profile));
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::Rename(std::string_view name, std::string_view newName) {
  const size_t i = IndexOf(name);
  if (i == kNone) return ProfileEdit::Unknown;
  if (i == 0) return ProfileEdit::Default;
  std::string normalized;
  if (!NormalizeProfileName(newName, normalized)) return ProfileEdit::BadName;
  const size_t other = IndexOf(normalized);
  if (other != kNone && other != i) return ProfileEdit::Exists;
  if (EqualsIgnoringAsciiCase(chosen_, profiles_[i].name)) chosen_ = normalized;
  if (EqualsIgnoringAsciiCase(active_, profiles_[i].name)) active_ = normalized;
  profiles_[i].name = std::move(normalized);
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::Remove(std::string_view name) {
  const size_t i = IndexOf(name);
  if (i == kNone) return ProfileEdit::Unknown;
  if (i == 0) return ProfileEdit::Default;
  if (EqualsIgnoringAsciiCase(chosen_, profiles_[i].name)) chosen_ = kDefaultName;
  if (EqualsIgnoringAsciiCase(active_, profiles_[i].name)) active_ = kDefaultName;
  profiles_.erase(profiles_.begin() + static_cast<std::ptrdiff_t>(i));
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::Move(std::string_view name, size_t position) {
  const size_t i = IndexOf(name);
  if (i == kNone) return ProfileEdit::Unknown;
  if (i == 0 || position == 0) return ProfileEdit::Default;
  const size_t to = std::min(position, profiles_.size() - 1);
  const auto at = [this](size_t n) { return profiles_.begin() + static_cast<std::ptrdiff_t>(n); };
  if (to < i) std::rotate(at(to), at(i), at(i + 1));
  if (to > i) std::rotate(at(i), at(i + 1), at(to + 1));
  return ProfileEdit::Ok;
}

ProfileEdit ProfileIndex::SetRules(std::string_view name, std::vector<ApplicationRule> rules) {
  const size_t i = IndexOf(name);
  if (i == kNone) return ProfileEdit::Unknown;
  if (!std::all_of(rules.begin(), rules.end(), [](const ApplicationRule& r) { return r.Valid(); }))
    return ProfileEdit::BadRule;
  profiles_[i].rules = std::move(rules);
  return ProfileEdit::Ok;
}

const Profile* ProfileIndex::ForWindow(const FocusedWindow& window) const {
  for (const Profile& profile : profiles_) {
    for (const ApplicationRule& rule : profile.rules) {
      if (rule.Matches(window)) return &profile;
    }
  }
  return nullptr;
}

void ProfileIndex::Restore(Contents contents) {
  profiles_ = std::move(contents.profiles);
  chosen_ = std::move(contents.chosen);
  active_ = std::move(contents.active);
}

}  // namespace keyloom
