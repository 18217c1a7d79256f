#pragma once

#include <QByteArray>
#include <QPointer>
#include <cstdint>
#include <optional>

namespace keyloom {

class BackgroundFileWriter;
class CMainDlg;
class ProfileControl;
struct StatusReport;

// The running keyloom's side of command-line control: answers the requests
// that come over the single-instance socket (see ControlCommand) by acting
// through the main window, as its user would.
//   "effect …", "side …"  the lighting panel makes the change, and once its
//            file is on disk: "ok"; "unsaved" when the save failed or did
//            not end within kSaveWaitMs;
//   "hide"   the window goes to the tray ("hidden") or, with no tray, is
//            minimised ("minimised");
//   "quit"   the window closes as its Exit command closes it: "ok";
//   "status" one line of JSON (StatusReport);
//   "stop-macros" every macro and combination playing or waiting ends, as
//            the tray's "Stop all macros" ends them: "ok";
//   "profiles" one line of JSON (ProfileControl::ListJson);
//   "profile …", "profile-add …", "profile-remove …", "profile-match …",
//            "profile-unmatch …": ProfileControl's answer;
// a request that is malformed or asks for what the panel cannot do gets
// "bad" and changes nothing; until the window exists every request gets
// "busy". The raise of "--show" is the single instance's own.
class RemoteControl {
 public:
  static constexpr int kSaveWaitMs = 2000;
  // How long "status" waits for the worker's scheduling while the system
  // is still deciding it (right after start-up).
  static constexpr int kPriorityWaitMs = 2000;

  void SetWindow(CMainDlg* window) { window_ = window; }
  // The writer the lighting files are saved through, waited for before a
  // change is answered.
  void SetFileWriter(BackgroundFileWriter* writer) { writer_ = writer; }
  // The profiles the profile verbs change; without them those verbs get "busy".
  void SetProfiles(ProfileControl* profiles) { profiles_ = profiles; }

  // Nothing for a verb this class does not know.
  std::optional<QByteArray> Answer(const QByteArray& request);

  // The profile in force is "Standard" without `profiles`.
  static StatusReport Status(CMainDlg& window, const ProfileControl* profiles = nullptr);

 private:
  // Whether every save since `failedBefore` failures were counted is done
  // and none failed.
  bool Saved(uint64_t failedBefore) const;

  QPointer<CMainDlg> window_;
  BackgroundFileWriter* writer_ = nullptr;
  ProfileControl* profiles_ = nullptr;
};

}  // namespace keyloom
