#include "app/RemoteControl.h"

#include "app/ControlCommand.h"
#include "app/StatusReport.h"
#include "config/BackgroundFileWriter.h"
#include "ui/mainwindow/CMainDlg.h"
#include "widgets/SShellNotifyIcon.h"

namespace keyloom {

std::optional<QByteArray> RemoteControl::Answer(const QByteArray& request) {
  const qsizetype blank = request.indexOf(' ');
  const QByteArray verb = blank < 0 ? request : request.left(blank);
  if (verb != "effect" && verb != "side" && verb != "hide" && verb != "quit" && verb != "status" &&
      verb != "stop-macros")
    return std::nullopt;
  if (window_ == nullptr) return "busy";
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
      return ToJson(Status(window));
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

StatusReport RemoteControl::Status(CMainDlg& window) {
  StatusReport report;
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
