#include "ui/mainwindow/CMainDlg.h"

#include <QMetaObject>
#include <utility>

#include "actions/AssignmentEdit.h"
#include "device/HidPath.h"
#include "macros/KeyboardHook.h"
#include "device/KeyboardMatch.h"
#include "platform/HidBackend.h"
#include "protocol/KeyboardReports.h"
#include "runtime/SimpleRunable.h"
#include "ui/mainwindow/FirmwareText.h"
#include "ui/mainwindow/InstanceMark.h"
#include "ui/mainwindow/KeyLabelText.h"
#include "ui/mainwindow/SaveNoticeText.h"
#include "ui/toolkit/SButton.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/SMenu.h"
#include "ui/toolkit/SMessageBox.h"
#include "ui/toolkit/SSliderBar.h"
#include "ui/toolkit/STabCtrl.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/CoordButtonImage.h"
#include "widgets/SShellNotifyIcon.h"

namespace keyloom {
namespace {

// The fixed texts of the message boxes; all three have the caption "Warning".
constexpr const char* kResetQuestion = "All settings will be restored, are you sure you want to   continue?";
constexpr const char* kInsertDevice = "Please insert USB device";
constexpr const char* kLatestVersion = "The firmware is already the latest version and no upgrade is required.";

// The subtitle and the picture's notice: what clicking a key does, or why
// it does nothing.
constexpr const char* kInviteClick = "Click a key on the keyboard to give it a new meaning";
constexpr const char* kNotConnectedSubtitle = "Connect the keyboard to give its keys new meanings";
constexpr const char* kNotConnectedPicture = "The keyboard is not connected: plug it in to assign keys";

// Every key of the picture at once.
constexpr int kEveryKey = 0x7FFFFFFF;

}  // namespace

CMainDlg::Services CMainDlg::DefaultServices(ui::UiApp& app, platform::HidBackend& backend) {
  return Services{DeviceConfig::Instance(),
                  LightingEffectSettings::Instance(),
                  SideLightSettings::Instance(),
                  MacroLibrary::Instance(),
                  KeyRecordList::Instance(),
                  backend.Platform(),
                  [&backend](QObject* parent) { return backend.CreateDeviceNotifier(parent); },
                  nullptr,
                  nullptr,
                  [&app](QWidget* owner, const QString& text, unsigned type) {
                    return ui::SMessageBox(app, owner, text, QStringLiteral("Warning"), type);
                  },
                  {}};
}

CMainDlg::CMainDlg(ui::UiApp& app, const QString& instanceName, Services services)
    : SHostWnd(app),
      instanceName_(instanceName),
      services_(std::move(services)),
      device_(services_.hid),
      deviceThread_(device_, pacer_,
                    [this](const DeviceReply& reply) {
                      // From the device thread to the UI thread; dropped if the window is gone.
                      QMetaObject::invokeMethod(this, [this, reply] { OnDeviceReply(reply); }, Qt::QueuedConnection);
                    }),
      assignments_({services_.records, services_.library, services_.config, [this] { return device_.IsOpen(); },
                    services_.injector, services_.shell, worker_,
                    [this](std::function<void()> task) {
                      // From the hook's thread; dropped if the window is gone.
                      QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
                    }}),
      factoryReset_({services_.library, services_.records, services_.effects, services_.sideLight}, deviceThread_),
      panel_(services_.effects, services_.sideLight, *this),
      moreMenu_(app) {
  assignments_.Publish();
  KeyboardHook::Instance().AddListener(this);
}

CMainDlg::~CMainDlg() {
  KeyboardHook::Instance().RemoveListener(this);
  worker_.Stop();
  deviceThread_.Stop();
}

// One row per notification the window reacts to, tested in order; the first
// match handles the event. Combo box selections do not come through here:
// set-up subscribes the panel's handler to each box.
const ui::EventMap<CMainDlg>& CMainDlg::EventMap() {
  using K = ui::EventKind;
  static const ui::EventMap<CMainDlg> map{
      {K::Command, "btn_more", 0, 0, &CMainDlg::OnBtnMore},
      {K::Command, "btn_close", 0, 0, &CMainDlg::OnBtnClose},
      {K::Command, "btn_min", 0, 0, &CMainDlg::OnBtnMin},
      {K::Command, "btn_max", 0, 0, &CMainDlg::OnBtnMax},
      {K::Command, "btn_restore", 0, 0, &CMainDlg::OnBtnRestore},
      {K::Command, "zh_cn", 0, 0, &CMainDlg::OnChinese},
      {K::Command, "btn_restore_factory", 0, 0, &CMainDlg::OnFactoryReset},
      {K::Command, "jp", 0, 0, &CMainDlg::OnEnglish},
      {K::Command, "radio_direction_left_0", 0, 0, &CMainDlg::OnEffectControl},
      {K::Command, "radio_direction_right_0", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_general_speed_0", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_const_brightness_0", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_general_speed_1", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_const_brightness_1", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_const_brightness_2", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_side_brightness", 0, 0, &CMainDlg::OnSideSlider},
      {K::SliderPos, "bar_general_speed_3", 0, 0, &CMainDlg::OnEffectControl},
      {K::SliderPos, "bar_const_brightness_3", 0, 0, &CMainDlg::OnEffectControl},
      {K::Command, "radio_loader_left_3", 0, 0, &CMainDlg::OnEffectControl},
      {K::Command, "radio_loader_center_3", 0, 0, &CMainDlg::OnEffectControl},
      {K::Command, "radio_loader_right_3", 0, 0, &CMainDlg::OnEffectControl},
  };
  return map;
}

bool CMainDlg::OnEvent(ui::EventArgs& event) { return EventMap().Dispatch(*this, event); }

int CMainDlg::OnInitDialog() {
  // 1. A second start finds this window by the instance-name property.
  mark_ = std::make_unique<InstanceMark>(this, instanceName_);
  // 2. Device-change notifications.
  if (services_.createNotifier) notifier_ = services_.createNotifier(this);
  if (notifier_) connect(notifier_.get(), &platform::DeviceNotifier::deviceChanged, this, &CMainDlg::OnDeviceChange);
  // 3.-5. The widgets.
  FindWidgets();
  RefreshConnectionHints();
  // 6. The first lighting command waits 100 ms from now.
  deviceThread_.RestartPacing();
  // 7. The keyboard: its reply (firmware text, key labels) comes back as an event.
  deviceThread_.Connect(Ids());
  // 8. The panels, selecting the current effect and mode: a box whose
  // selection changes saves and sends them as a user's choice would.
  panel_.LoadEffect(true);
  panel_.LoadSide(true);
  // 9. The worker, playing key assignments between its tasks, and the two
  // tasks due 2000 ms from now.
  assignments_.AttachTo(worker_);
  worker_.SetPriorityRequest(services_.workerPriority);
  worker_.Start(this);
  worker_.Post(std::make_unique<SimpleRunable<CMainDlg>>(this, &CMainDlg::PostStartupEffect, 2000));
  worker_.Post(std::make_unique<SimpleRunable<CMainDlg>>(this, &CMainDlg::TouchSideLight, 2000));
  return 0;
}

void CMainDlg::FindWidgets() {
  LightingPanel::Widgets& w = panel_.widgets();
  w.effectTabs = FindChildByName2<ui::STabCtrl>("tab_color_effect");
  keyboard_ = FindChildByName2<widgets::CoordButtonImage>("img_keyboard");
  if (keyboard_) keyboard_->SetClickListener(this);
  if (auto* level = FindChildByName2<ui::SComboBox>("cbx_in_lv")) {
    // Its first item, with notification; choosing another changes nothing.
    level->SetCurSel(0);
    level->Subscribe(ui::EventKind::ComboSelChange, [](ui::EventArgs&) { return true; });
  }
  const auto selection = [this](ui::EventArgs& event) {
    panel_.OnSelChange(event);
    return true;
  };
  w.effectBox = FindChildByName2<ui::SComboBox>("cbx_color_effect");
  w.sideBox = FindChildByName2<ui::SComboBox>("cbx_side_color_effect");
  for (ui::SComboBox* box : {w.effectBox, w.sideBox}) {
    if (box != nullptr) box->Subscribe(ui::EventKind::ComboSelChange, selection);
  }
  w.sideSlider = FindChildByName2<ui::SSliderBar>("bar_side_brightness");
  w.sideCaption = FindChildByName2<ui::SWindow>("text_side_brightness");

  // The steady effects' page has no speed.
  const char* const speedNames[4] = {"bar_general_speed_0", "bar_general_speed_1", nullptr, "bar_general_speed_3"};
  const char* const brightnessNames[4] = {"bar_const_brightness_0", "bar_const_brightness_1", "bar_const_brightness_2",
                                          "bar_const_brightness_3"};
  for (int page = 0; page < 4; ++page) {
    w.speed[page] = speedNames[page] != nullptr ? FindChildByName2<ui::SSliderBar>(speedNames[page]) : nullptr;
    w.brightness[page] = FindChildByName2<ui::SSliderBar>(brightnessNames[page]);
  }
  // The third option radio ("radio_loader_right_3") is routed to the panel
  // but is not one of the option list.
  w.direction.clear();
  w.option.clear();
  for (const char* name : {"radio_direction_left_0", "radio_direction_right_0"})
    w.direction.push_back(FindChildByName2<ui::SRadioBox>(name));
  for (const char* name : {"radio_loader_left_3", "radio_loader_center_3"})
    w.option.push_back(FindChildByName2<ui::SRadioBox>(name));
  for (auto* list : {&w.direction, &w.option}) {
    for (ui::SRadioBox* radio : *list) {
      if (radio != nullptr) radio->SetCheck(false);
    }
  }
}

KeyboardIds CMainDlg::Ids() const {
  const DeviceConfig& c = services_.config;
  return KeyboardIds{c.vid, c.pid, c.usbInterface, c.subdevice};
}

void CMainDlg::OnDeviceReply(const DeviceReply& reply) {
  if (IsDestroyed()) return;
  RefreshConnectionHints();
  if (!reply.opened) {
    // The text keeps what it showed; there is no version to show.
    firmwareVersion_ = -1;
    RefreshFirmwareText();
    return;
  }
  if (reply.versionRead) firmwareVersion_ = reply.firmwareVersion;
  RefreshFirmwareText();
  switch (reply.kind) {
    case DeviceReply::Kind::Connected:
      RefreshKeyLabels();
      break;
    case DeviceReply::Kind::Arrived:
      // Boxes that already show the current effect and mode send nothing.
      panel_.LoadEffect(true);
      panel_.LoadSide(true);
      RefreshKeyLabels();
      factoryReset_.KeyboardCameBack();
      break;
    case DeviceReply::Kind::Reopened:
      break;
  }
}

void CMainDlg::OnDeviceChange(platform::DeviceChange event, const QString& path) {
  if (event != platform::DeviceChange::Arrival && event != platform::DeviceChange::RemoveComplete) return;
  HidPathIds ids;
  const std::wstring devicePath = path.toStdWString();
  if (!ParseHidPath(devicePath, ids) || !NotifiedPathIsKeyboard(ids, services_.config)) return;
  if (event == platform::DeviceChange::Arrival) {
    deviceThread_.OpenArrived(devicePath);
    return;
  }
  deviceThread_.Close();
  firmwareVersion_ = -1;
  RefreshFirmwareText();
  RefreshConnectionHints();
  // Unplugging the keyboard ends the program, unless it is restarting after
  // a factory reset.
  if (!factoryReset_.Pending()) DestroyWindow();
}

void CMainDlg::SwitchProfile(const ProfileFiles& files) {
  // The macro editor's outcome belongs to the assignments it was opened
  // on: a switch asked for meanwhile comes once that outcome is applied.
  if (editor_ != nullptr) {
    pendingProfile_ = files;
    return;
  }
  ProfileSwitch({services_.records, services_.effects, services_.sideLight}, assignments_).Switch(files);
  panel_.ShowStoredAndSend();
  RefreshKeyLabels();
}

void CMainDlg::RefreshKeyLabels() {
  if (!keyboard_) return;
  // A key is marked exactly when it has a record.
  keyboard_->SetButtonChecked(kEveryKey, 0);
  keyboard_->SetButtonKind(kEveryKey, widgets::KeyMarkKind::None);
  for (const KeyRecord& record : services_.records.records) {
    keyboard_->SetButtonChecked(record.code, 1);
    keyboard_->SetButtonKind(record.code, widgets::KeyMarkKindOf(record.type));
    keyboard_->SetButtonTip(record.code, KeyLabel(record));
  }
  keyboard_->update();
}

void CMainDlg::RefreshConnectionHints() {
  const bool open = device_.IsOpen();
  if (auto* subtitle = FindChildByName2<ui::SWindow>("subtitle"))
    subtitle->SetWindowText(QString::fromLatin1(open ? kInviteClick : kNotConnectedSubtitle));
  if (keyboard_) keyboard_->SetNotice(open ? QString() : QString::fromLatin1(kNotConnectedPicture));
  if (!open && keyboard_) keyboard_->ClearLit();
}

void CMainDlg::RefreshFirmwareText() {
  auto* version = FindChildByName2<ui::SWindow>("version");
  if (version == nullptr) return;
  // With no version known, a line that shows one (the keyboard went away)
  // is emptied; the layout's own text stays until a version is first known.
  if (firmwareVersion_ == -1 && !versionShown_) return;
  version->SetWindowText(FirmwareText(firmwareVersion_, app().translator()));
  versionShown_ = firmwareVersion_ != -1;
}

void CMainDlg::SwitchLanguage(int chinese) {
  if (!app().translator().LoadAndInstall(app().resources(), chinese == 1 ? "lang_cn" : "lang_en")) return;
  // Every widget shows its texts anew; the firmware line is put together
  // from translated pieces, so it is put together again.
  RefreshFirmwareText();
  RefreshKeyLabels();
  RefreshSaveNotice();
}

void CMainDlg::ShowSaveFailure(const SaveFailure& failure) {
  for (const SaveFailure& known : saveFailures_) {
    if (known.path == failure.path) return;
  }
  saveFailures_.push_back(failure);
  RefreshSaveNotice();
}

void CMainDlg::RefreshSaveNotice() {
  if (saveFailures_.empty()) return;
  // The notice matters more than the legend that shares its row.
  if (auto* legend = FindChildByName2<ui::SWindow>("key_legend")) legend->hide();
  if (auto* notice = FindChildByName2<ui::SWindow>("save_notice")) notice->SetWindowText(SaveNoticeText(saveFailures_, app().translator()));
}

void CMainDlg::OnBtnMin(ui::EventArgs&) {
  // Hidden, the window leaves the screen and the taskbar and the tray icon
  // brings it back; without a tray it is minimised so it stays reachable.
  if (widgets::SShellNotifyIcon::TrayAvailable())
    hide();
  else
    showMinimized();
}

void CMainDlg::OnBtnMore(ui::EventArgs&) {
  auto* button = FindChildByName2<ui::SImageButton>("btn_more");
  if (button == nullptr) return;
  if (!moreMenu_.LoadMenu(QStringLiteral("smenuex:menu_more"))) return;
  // Opens under the button, its top-left corner at the button's bottom-left.
  moreMenu_.TrackPopupMenu(button->mapToGlobal(QPoint(0, button->height())), this);
}

void CMainDlg::OnMenuCommand(int command) {
  if (command == kCommandFirmwareCheck) FirmwareCheck();
  if (command == kCommandExit) PostClose();
  if (command == kCommandStopPlayback) assignments_.StopPlayback();
}

void CMainDlg::FirmwareCheck() {
  if (!device_.IsOpen()) {
    services_.messageBox(nullptr, QString::fromLatin1(kInsertDevice), ui::mb::kOk | ui::mb::kIconWarning);
    return;
  }
  if (firmwareVersion_ == kLatestFirmware) {
    services_.messageBox(nullptr, QString::fromLatin1(kLatestVersion), ui::mb::kOk | ui::mb::kIconInformation);
    return;
  }
  // Its reply refreshes the firmware text.
  deviceThread_.Reopen(Ids());
}

void CMainDlg::OnFactoryReset(ui::EventArgs&) {
  if (services_.messageBox(this, QString::fromLatin1(kResetQuestion), ui::mb::kOkCancel | ui::mb::kIconWarning | ui::mb::kDefButton2) !=
      ui::mb::kIdOk)
    return;
  // The keyboard restarts after the reset: its unplugging must not end the
  // program while the reset is pending.
  factoryReset_.Run([this] {
    // The assignments are gone: no key acts from now on.
    assignments_.Publish();
    // Boxes that change their selection send the defaults to the keyboard.
    panel_.LoadSide(true);
    panel_.LoadEffect(true);
    if (keyboard_) {
      keyboard_->SetButtonChecked(kEveryKey, 0);
      keyboard_->SetButtonKind(kEveryKey, widgets::KeyMarkKind::None);
      keyboard_->update();
    }
  });
}

void CMainDlg::SendLightingEffect(int32_t index) {
  // The report is made here, from the model the UI thread owns, and sent
  // from the device thread.
  const EffectEntry* entry = services_.effects.GetEntry(index);
  if (entry != nullptr) deviceThread_.SendLightingEffect(LightingEffectReport(index, *entry));
}

void CMainDlg::SendSideLightMode(int32_t index) {
  const SideModeEntry* entry = services_.sideLight.GetEntry(index);
  if (entry != nullptr) deviceThread_.SendSideLight(SideLightReport(index, *entry));
}

int CMainDlg::PostStartupEffect(int32_t, int32_t, const uint8_t*, uint32_t) {
  // On the worker thread: the models belong to the UI thread, so the report
  // is made there and sent, without pacing, from the device thread.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (const EffectEntry* entry = services_.effects.GetEntry(0))
          deviceThread_.SendUnpaced(StartupEffectReport(0, *entry));
      },
      Qt::QueuedConnection);
  return 0;
}

int CMainDlg::TouchSideLight(int32_t, int32_t, const uint8_t*, uint32_t) {
  // Only makes sure the side light settings exist; it sends nothing.
  return 0;
}

int CMainDlg::OnCoordButtonClick(int id, std::wstring name, int direction, uint32_t, QPoint) {
  // A release over the key, while the keyboard is connected, and not while
  // an editor already runs.
  if (direction == 0 || !device_.IsOpen() || editor_ != nullptr) return 0;
  selectedKeys_[static_cast<uint8_t>(id & 0xFF)] = name;
  MacroRecordDlg editor(app(), this, services_.library, services_.config, keyboard_, selectedKeys_);
  // The editor opens on what the key does now.
  for (const KeyRecord& record : services_.records.records) {
    if (record.code != id) continue;
    editor.SetCurrentAssignment(record);
    break;
  }
  int result = ui::SHostDialog::kCancel;
  if (editor.CreateFromLayout(QStringLiteral("LAYOUT:macro"))) {
    editor_ = &editor;
    // While it records or shows the single-key page, key events go to it.
    assignments_.SetEditor(&editor);
    result = editor.DoModal();
    assignments_.SetEditor(nullptr);
    editor_ = nullptr;
  }
  selectedKeys_.clear();
  // The keyboard may have been unplugged while the editor ran: this window
  // has ended then, and nothing more is done.
  if (!IsDestroyed()) ApplyEditorResult(result, id, name);
  if (!IsDestroyed() && pendingProfile_) SwitchProfile(*std::exchange(pendingProfile_, std::nullopt));
  return 0;
}

void CMainDlg::ApplyEditorResult(int result, int32_t id, const std::wstring& name) {
  const EditorOutcome outcome = result == ui::SHostDialog::kOk      ? EditorOutcome::Ok
                                : result == MacroRecordDlg::kDelete ? EditorOutcome::Delete
                                                                    : EditorOutcome::Cancel;
  const AssignmentChange change =
      ApplyEditorOutcome(outcome, id, name, services_.library, services_.records, services_.config,
                         [this](int32_t key, std::wstring* keyName) { return PictureKeyName(key, keyName); });
  assignments_.Publish();
  if (!keyboard_) return;
  // A key is marked exactly when it has a record that works.
  std::wstring keyName;
  switch (change.kind) {
    case AssignmentChange::Kind::Assigned:
      keyboard_->SetButtonChecked(id, 1);
      keyboard_->SetButtonKind(id, widgets::KeyMarkKindOf(change.record->type));
      keyboard_->SetButtonTip(id, KeyLabel(*change.record));
      break;
    case AssignmentChange::Kind::Removed:
      if (PictureKeyName(id, &keyName)) {
        keyboard_->SetButtonTip(id, app().translator().Translate(QString::fromStdWString(keyName)).toStdWString());
        keyboard_->SetButtonChecked(id, 0);
        keyboard_->SetButtonKind(id, widgets::KeyMarkKind::None);
      }
      break;
    case AssignmentChange::Kind::Unchanged:
      break;
  }
  keyboard_->update();
}

bool CMainDlg::PictureKeyName(int32_t id, std::wstring* name) const {
  return keyboard_ && keyboard_->ButtonName(id, name);
}

std::wstring CMainDlg::KeyLabel(const KeyRecord& record) const {
  return KeyLabelText(record, app().translator()).toStdWString();
}

// On the hook's thread: the key's fate comes from the assignments at once,
// and the picture lights the key later, on the UI thread.
int CMainDlg::OnHookEvent(int* code, uint32_t* message, platform::KBDLLHOOKSTRUCT* event) {
  const int verdict = assignments_.OnHookEvent(code, message, event);
  if (message == nullptr || event == nullptr) return verdict;
  // Only what the user's fingers do.
  if ((event->flags & platform::kLlkhfInjected) != 0 || event->dwExtraInfo == platform::kKeyloomExtraInfo) return verdict;
  const bool down = IsKeyDownMessage(*message);
  if (!down && !IsKeyUpMessage(*message)) return verdict;
  // A hidden window (in the tray all day beside a game) is not woken for
  // every key typed.
  if (!shown_.load(std::memory_order_relaxed)) return verdict;
  const int32_t id = platform::KeyCodeOf(*event);
  QMetaObject::invokeMethod(this, [this, id, down] { ShowLivePress(id, down); }, Qt::QueuedConnection);
  return verdict;
}

void CMainDlg::ShowLivePress(int32_t id, bool down) {
  // Only while someone can see it: a hidden window does no work for it.
  if (!keyboard_ || !isVisible() || !device_.IsOpen()) return;
  keyboard_->SetButtonLit(id, down);
}

void CMainDlg::showEvent(QShowEvent* event) {
  shown_ = true;
  SHostWnd::showEvent(event);
}

void CMainDlg::hideEvent(QHideEvent* event) {
  shown_ = false;
  // Keys released while hidden are never seen: start clean when shown again.
  if (keyboard_) keyboard_->ClearLit();
  SHostWnd::hideEvent(event);
}

void CMainDlg::OnDestroy() {
  // An editor still open ends with the window (its modal run returns).
  if (editor_ != nullptr) editor_->EndDialog(ui::SHostDialog::kCancel);
  // The worker's stop callback releases the keys playback held down.
  worker_.Stop();
  // What the user changed last still reaches the keyboard, if it can soon.
  deviceThread_.WaitUntilIdle(std::chrono::milliseconds(500));
  mark_.reset();
}

}  // namespace keyloom
