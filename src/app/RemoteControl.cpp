#include "app/RemoteControl.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/ControlCommand.h"
#include "app/ProfileControl.h"
#include "app/StatusReport.h"
#include "config/BackgroundFileWriter.h"
#include "ui/mainwindow/CMainDlg.h"
#include "widgets/SShellNotifyIcon.h"

namespace keyloom {
namespace {

QByteArray Word(std::string_view word) { return QByteArray(word.data(), static_cast<qsizetype>(word.size())); }

}  // namespace

std::optional<QByteArray> RemoteControl::Answer(const QByteArray& request) {
  const qsizetype blank = request.indexOf(' ');
  const QByteArray verb = blank < 0 ? request : request.left(blank);
  constexpr const char* kVerbs[] = {"effect",  "side",          "hide",           "quit",
                                    "status",  "stop-macros",   "profile",        "profiles",
                                    "profile-add", "profile-remove", "profile-match", "profile-unmatch"};
  if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&verb](const char* known) { return verb == known; }))
    return std::nullopt;
  if (window_ == nullptr || (verb.startsWith("profile") && profiles_ == nullptr)) return "busy";
  const std::optional<ControlCommand> command = ParseControlLine(request.toStdString());
  if (!command) return "bad";
  CMainDlg& window = *window_;
  const uint64_t failedBefore = writer_ != nullptr ? writer_->Failed() : 0;
  switch (command->verb) {
    case ControlCommand::Verb::Effect: {
      const EffectChange& c = command->effect;
      window.lightingPanel().ApplyEffect(c.index, c.brightness, c.speed, c.direction, c.option);
      return Saved(failedBefore) ? "ok" : "unsaved";
    }
    case ControlCommand::Verb::Side:
      window.lightingPanel().ApplySide(command->side.mode, command->side.level);
      return Saved(failedBefore) ? "ok" : "unsaved";
    case ControlCommand::Verb::Hide:
      // As the window's own minimise button: to the tray when there is one.
      if (widgets::SShellNotifyIcon::TrayAvailable()) {
        window.hide();
        return "hidden";
      }
      window.showMinimized();
      return "minimised";
    case ControlCommand::Verb::Quit:
      window.PostClose();
      return "ok";
    case ControlCommand::Verb::Status:
      return ToJson(Status(window, profiles_));
    case ControlCommand::Verb::Profiles:
      return QByteArray::fromStdString(profiles_->ListJson());
    case ControlCommand::Verb::Profile:
      return Word(profiles_->Choose(command->profile));
    case ControlCommand::Verb::ProfileAdd:
      return Word(profiles_->Add(command->profile));
    case ControlCommand::Verb::ProfileRemove:
      return Word(profiles_->Remove(command->profile));
    case ControlCommand::Verb::ProfileMatch:
      return Word(profiles_->Match(command->profile, command->rule));
    case ControlCommand::Verb::ProfileUnmatch:
      return Word(profiles_->Unmatch(command->profile, command->rule));
    case ControlCommand::Verb::StopMacros:
      window.assignments().StopPlayback();
      return "ok";
    case ControlCommand::Verb::Show:
      break;
  }
  return "bad";
}

bool RemoteControl::Saved(uint64_t failedBefore) const {
  if (writer_ == nullptr) return true;
  return writer_->Flush(std::chrono::milliseconds(kSaveWaitMs)) && writer_->Failed() == failedBefore;
}

StatusReport RemoteControl::Status(CMainDlg& window, const ProfileControl* profiles) {
  StatusReport report;
  if (profiles != nullptr) {
    report.profile = profiles->ActiveName();
    report.focus = profiles->FocusSource();
  }
  report.connected = window.device().IsOpen();
  report.firmware = window.firmwareVersion();
  report.windowShown = window.isVisible() && !window.isMinimized();
  const LightingEffectSettings& effects = window.lightingPanel().effects();
  report.effect = effects.GetCurrent();
  if (const EffectEntry* entry = effects.GetEntry(report.effect); entry != nullptr && report.effect >= 0) {
    report.effectValues = StatusReport::EffectValues{entry->brightness, entry->speed, entry->direction, entry->selection};
  }
  const SideLightSettings& side = window.lightingPanel().sideLight();
  report.sideMode = side.GetCurrent();
  if (const SideModeEntry* entry = side.GetEntry(report.sideMode); entry != nullptr && report.sideMode >= 0) {
    report.sideLevel = entry->Level();
  }
  // The worker asks for its scheduling as it starts, before requests are
  // answered; only a system slow to answer makes this wait.
  const std::optional<platform::ThreadPriorityResult> priority =
      window.worker().WorkerPriority(std::chrono::milliseconds(kPriorityWaitMs));
  report.realtime = priority && priority->granted == platform::ThreadPriorityGrant::Realtime;
  return report;
}

}  // namespace keyloom
