#include "app/ProfileControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <vector>

namespace keyloom {
namespace {

// In the command line's words: "no such profile" rather than "unknown",
// which the instance socket answers to a verb it does not know.
std::string_view Answer(ProfileEdit edit) {
  return edit == ProfileEdit::Unknown ? "no such profile" : Describe(edit);
}

}  // namespace

ProfileControl::ProfileControl(std::string userFolder, platform::IAtomicFileWriter* target)
    : store_(std::move(userFolder), target) {}

ProfileFiles ProfileControl::Load() {
  store_.LoadIndex(index_);
  return store_.Files(index_.Active());
}

std::string_view ProfileControl::SaveOr(ProfileIndex::Contents before) {
  if (index_.Save()) return "ok";
  index_.Restore(std::move(before));
  return "not saved";
}

void ProfileControl::PutActiveInForce() {
  if (switch_) switch_(store_.Files(index_.Active()));
}

std::string_view ProfileControl::Choose(std::string_view name) {
  const Profile* profile = index_.Find(name);
  if (profile == nullptr) return "no such profile";
  const std::string found = profile->name;
  const std::string wasActive = ActiveName();
  ProfileIndex::Contents before = index_.contents();
  index_.SetChosen(found);
  index_.SetActive(found);
  const std::string_view saved = SaveOr(std::move(before));
  if (saved != "ok") return saved;
  if (found != wasActive) PutActiveInForce();
  return "ok";
}

std::string_view ProfileControl::Add(std::string_view name) {
  const std::string from = ActiveName();
  const ProfileEdit added = store_.Create(index_, name, from);
  return Answer(added);
}

std::string_view ProfileControl::Remove(std::string_view name) {
  const std::string wasActive = ActiveName();
  const ProfileEdit removed = store_.Remove(index_, name);
  if (removed != ProfileEdit::Ok) return Answer(removed);
  if (ActiveName() != wasActive) PutActiveInForce();
  return "ok";
}

std::string_view ProfileControl::Match(std::string_view name, const ApplicationRule& rule) {
  const Profile* profile = index_.Find(name);
  if (profile == nullptr) return "no such profile";
  if (!rule.Valid()) return "bad rule";
  std::vector<ApplicationRule> rules = profile->rules;
  if (std::find(rules.begin(), rules.end(), rule) != rules.end()) return "ok";
  rules.push_back(rule);
  ProfileIndex::Contents before = index_.contents();
  index_.SetRules(profile->name, std::move(rules));
  return SaveOr(std::move(before));
}

std::string_view ProfileControl::Unmatch(std::string_view name, const ApplicationRule& rule) {
  const Profile* profile = index_.Find(name);
  if (profile == nullptr) return "no such profile";
  std::vector<ApplicationRule> rules = profile->rules;
  const auto gone = std::remove(rules.begin(), rules.end(), rule);
  if (gone == rules.end()) return "no such rule";
  rules.erase(gone, rules.end());
  ProfileIndex::Contents before = index_.contents();
  index_.SetRules(profile->name, std::move(rules));
  return SaveOr(std::move(before));
}

void ProfileControl::OnFocus(const FocusedWindow& window) {
  const Profile* ruled = index_.ForWindow(window);
  const std::string wanted = ruled != nullptr ? ruled->name : index_.Chosen().name;
  if (wanted == ActiveName()) return;
  index_.SetActive(wanted);
  // Remembered for the next start; in force all the same when the disk
  // does not take it (a failed save is reported as any is).
  index_.Save();
  PutActiveInForce();
}

std::string ProfileControl::ListJson() const {
  const auto text = [](const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  };
  QJsonArray profiles;
  for (const Profile& profile : index_.profiles()) {
    QJsonArray rules;
    for (const ApplicationRule& rule : profile.rules) {
      QJsonObject parts;
      if (!rule.app.empty()) parts.insert("app", text(rule.app));
      if (!rule.exe.empty()) parts.insert("exe", text(rule.exe));
      if (!rule.title.empty()) parts.insert("title", text(rule.title));
      rules.append(parts);
    }
    profiles.append(QJsonObject{{"name", text(profile.name)}, {"rules", rules}});
  }
  const QJsonObject whole{{"profiles", profiles},
                          {"chosen", text(index_.Chosen().name)},
                          {"active", text(index_.Active().name)}};
  return QJsonDocument(whole).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace keyloom
