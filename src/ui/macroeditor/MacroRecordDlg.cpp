#include "ui/macroeditor/MacroRecordDlg.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include "actions/AssignmentTarget.h"
#include "config/CNumber.h"
#include "macros/MacroBounds.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/SEdit.h"
#include "ui/toolkit/SListView.h"
#include "ui/toolkit/SMCListView.h"
#include "ui/toolkit/SMessageBox.h"
#include "ui/toolkit/STabCtrl.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/CoordButtonImage.h"

namespace keyloom {
namespace {

// A field's text as a number: its leading digits, 0 when there are none
// (a number too large for 32 bits saturates).
int32_t LeadingNumber(const QString& text) { return CLong32(text.toStdString(), 10); }

// The bounds as the fields say them; each text is in both translations.
const char* const kRepeatHint = "A macro plays 1 to 65535 times.";
const char* const kDelayHint = "A delay is 0 to 600000 ms.";

const char* const kModeNames[3] = {"chk_macro_realy_delay", "chk_macro_fixed_delay", "chk_macro_no_delay"};

}  // namespace

MacroRecordDlg::MacroRecordDlg(ui::UiApp& app, QWidget* owner, MacroLibrary& library, const DeviceConfig& config,
                               widgets::CoordButtonImage* picture, const SelectedKeys& selectedKeys,
                               MacroRecorder::Clock clock)
    : SHostDialog(app, owner),
      library_(library),
      config_(config),
      picture_(picture),
      selectedKeys_(selectedKeys),
      groups_(library),
      steps_(library, &app.translator()),
      recorder_(library, *this, std::move(clock)) {}

MacroRecordDlg::~MacroRecordDlg() {
  // Also when the main window goes and takes the editor with it.
  StopRecording();
  // The lists let go of the adapters before the adapters go.
  if (groupList_ != nullptr) groupList_->SetAdapter(nullptr);
  if (stepList_ != nullptr) stepList_->SetAdapter(nullptr);
}

// One row per notification, first match wins.
const ui::EventMap<MacroRecordDlg>& MacroRecordDlg::EventMap() {
  using K = ui::EventKind;
  using D = MacroRecordDlg;
  static const ui::EventMap<MacroRecordDlg> map{
      {K::Command, "btnOK", 0, 0, &D::OnOk},
      {K::Command, "btnCancel", 0, 0, &D::OnCancel},
      {K::Command, "btnDelete", 0, 0, &D::OnDeleteAssignment},
      {K::Command, "btnMin", 0, 0, &D::OnMin},
      {K::Command, "btnRestore", 0, 0, &D::OnRestore},
      {K::Command, "groupAdd", 0, 0, &D::OnGroupAdd},
      {K::Command, "groupDel", 0, 0, &D::OnGroupDel},
      {K::Command, "item_up", 0, 0, &D::OnItemUp},
      {K::Command, "item_down", 0, 0, &D::OnItemDown},
      {K::Command, "item_delete", 0, 0, &D::OnItemDelete},
      {K::Command, "item_clear", 0, 0, &D::OnItemClear},
      {K::Command, "chk_macro_record", 0, 0, &D::OnRecord},
      {K::Command, "click_to_stop", 0, 0, &D::OnClickToStop},
      {K::Command, "chk_macro_realy_delay", 0, 0, &D::OnRealDelay},
      {K::Command, "chk_macro_fixed_delay", 0, 0, &D::OnFixedDelay},
      {K::Command, "chk_macro_no_delay", 0, 0, &D::OnNoDelay},
      {K::TabSelChange, "tab_macro_mode_selection", 0, 0, &D::OnPageChanged},
      {K::TextChange, "edit_macro_repeat_times", 0, 0, &D::OnRepeatText},
      {K::TextChange, "edit_macro_delay_time", 0, 0, &D::OnDelayText},
      {K::ComboSelChange, "cmb_media_keys", 0, 0, &D::OnMediaChosen},
      {K::ComboSelChange, "cmb_function_keys", 0, 0, &D::OnFunctionChosen},
      {K::TextChange, "group_name", 0, 0, &D::OnGroupNameText},
      {K::TextChange, "key_delay", 0, 0, &D::OnStepDelayText},
      {K::ListItemClick, "macro_group", 0, 0, &D::OnGroupRowClicked},
      {K::ListItemClick, "key_info", 0, 0, &D::OnStepCellClicked},
      {K::ListSelChange, "macro_group", 0, 0, &D::OnGroupRowClicked},
  };
  return map;
}

bool MacroRecordDlg::OnEvent(ui::EventArgs& event) {
  const bool handled = EventMap().Dispatch(*this, event);
  // The record button and the page decide how the hook treats keys.
  CaptureChanged();
  return handled;
}

void MacroRecordDlg::FindWidgets() {
  pages_ = FindChildByName2<ui::STabCtrl>("tab_macro_mode_selection");
  groupList_ = FindChildByName2<ui::SListView>("macro_group");
  stepList_ = FindChildByName2<ui::SMCListView>("key_info");
  record_ = FindChildByName2<ui::SCheckBox>("chk_macro_record");
  clickToStop_ = FindChildByName2<ui::SCheckBox>("click_to_stop");
  singleRecord_ = FindChildByName2<ui::SCheckBox>("chk_single_record");
  for (int mode = 0; mode < 3; ++mode) modes_[mode] = FindChildByName2<ui::SCheckBox>(kModeNames[mode]);
  repeatField_ = FindChildByName2<ui::SEdit>("edit_macro_repeat_times");
  delayField_ = FindChildByName2<ui::SEdit>("edit_macro_delay_time");
  singleKey_ = FindChildByName2<ui::SWindow>("edit_single_key");
  mediaKeys_ = FindChildByName2<ui::SComboBox>("cmb_media_keys");
  functionKeys_ = FindChildByName2<ui::SComboBox>("cmb_function_keys");
  recordingKeys_ = FindChildByName2<ui::SWindow>("text_recording_keys");
  hint_ = FindChildByName2<ui::SWindow>("text_editor_hint");
}

void MacroRecordDlg::StopRecording() {
  library_.recording = 0;
  if (record_ != nullptr && record_->IsChecked()) {
    record_->SetCheck(false);
    record_->SetWindowText(QStringLiteral("Start record"));
  }
  CaptureChanged();
}

void MacroRecordDlg::ShowHint(const QString& text) {
  if (hint_ == nullptr) return;
  hint_->SetWindowText(text);
  hint_->setVisible(!text.isEmpty());
}

QString MacroRecordDlg::ProblemText(AssignmentProblem problem) {
  switch (problem) {
    case AssignmentProblem::None: return {};
    case AssignmentProblem::NoGroup: return QStringLiteral("Choose a group for the macro, or add one.");
    case AssignmentProblem::EmptyGroup: return QStringLiteral("The group has no steps yet: record some first.");
    case AssignmentProblem::NoTargetKey: return QStringLiteral("Press the key it shall send first.");
    case AssignmentProblem::NoAction: return QStringLiteral("Choose a program or media key.");
    case AssignmentProblem::NoCombination: return QStringLiteral("Choose a key combination.");
    case AssignmentProblem::EmptyCombination: return QStringLiteral("This key combination has no keys.");
    case AssignmentProblem::UnknownKind: break;
  }
  return QStringLiteral("Choose what the key shall do.");
}

void MacroRecordDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EndDialog(kCancel);
    return;
  }
  SHostDialog::keyPressEvent(event);
}

int MacroRecordDlg::OnInitDialog() {
  opening_ = true;
  FindWidgets();
  ShowHint(QString());
  // 0. The clicked key's assignment chooses the page and its target.
  if (current_) ChooseAssignmentTarget(*current_, config_, library_);
  // 1. The lists and their adapters.
  if (stepList_ != nullptr) stepList_->SetAdapter(&steps_);
  if (groupList_ != nullptr) groupList_->SetAdapter(&groups_);
  groups_.SetClickListener(this);
  // 2. A selected group past the end or negative starts at the first (not
  // saved); one just past the last group stays and shows no steps.
  if (library_.group < 0 || library_.group > library_.GroupCount()) library_.group = 0;
  if (groupList_ != nullptr) groupList_->SetSel(library_.group);
  steps_.SetGroup(library_.GetGroup(-1) != nullptr ? library_.group : -1);
  // 3. Recording starts afresh.
  recorder_.ResetTimeStamp();
  // 4. The keys being assigned.
  QStringList names;
  for (const auto& [code, name] : selectedKeys_) names << QString::fromStdWString(name);
  if (recordingKeys_ != nullptr) recordingKeys_->SetWindowText(names.join(QLatin1Char(',')));
  // 5.-6. The delay mode.
  // The radios come in the modes' order.
  if (static_cast<int32_t>(library_.mode) >= 3) {
    library_.mode = DelayMode::Measured;
    library_.Save();
  }
  for (int mode = 0; mode < 3; ++mode) {
    if (modes_[mode] != nullptr) modes_[mode]->SetCheck(static_cast<DelayMode>(mode) == library_.mode);
  }
  // 7. The captured single key.
  if (singleKey_ != nullptr) {
    std::wstring name;
    if (library_.skcode == 0)
      singleKey_->SetWindowText(QString());
    else if (PictureKeyName(static_cast<uint32_t>(library_.skcode), &name))
      singleKey_->SetWindowText(QString::fromStdWString(name));
  }
  // 8. The programs and combinations of config.xml, in their order.
  if (mediaKeys_ != nullptr) {
    for (const FunctionKeyAction& action : config_.functionKeys) mediaKeys_->InsertItem(-1, QString::fromStdWString(action.name));
  }
  if (functionKeys_ != nullptr) {
    for (const KeyCombination& combination : config_.combinations)
      functionKeys_->InsertItem(-1, QString::fromStdWString(combination.name));
  }
  // 9.-10. The page and the fields.
  if (pages_ != nullptr) pages_->SetCurSel(static_cast<int>(library_.type));
  // The fields take only numbers within their bounds (a repeat above the
  // bound can still be typed with as many digits; it is stored as the bound).
  if (delayField_ != nullptr) {
    QLineEdit* edit = delayField_->lineEdit();
    edit->setValidator(new QIntValidator(0, static_cast<int>(kMaxStepDelayMs), edit));
    delayField_->SetWindowText(QString::number(library_.delay));
  }
  if (repeatField_ != nullptr) {
    repeatField_->lineEdit()->setValidator(new QIntValidator(kMinRepeat, kMaxRepeat, repeatField_->lineEdit()));
    repeatField_->SetWindowText(QString::number(library_.repeat));
  }
  // A delay cell is edited by typing on its row, as by a click on it.
  if (stepList_ != nullptr) {
    stepList_->view()->setEditTriggers(stepList_->view()->editTriggers() | QAbstractItemView::AnyKeyPressed);
  }
  if (delayField_ != nullptr) {
    if (library_.mode == DelayMode::Zero) delayField_->SetWindowText(QStringLiteral("0"));
    delayField_->setEnabled(library_.mode == DelayMode::Fixed);
  }
  // 11. Recording off, the chosen entries, click-to-stop.
  if (record_ != nullptr) record_->SetCheck(false);
  library_.recording = 0;
  if (functionKeys_ != nullptr) functionKeys_->SetCurSel(library_.function);
  if (mediaKeys_ != nullptr) mediaKeys_->SetCurSel(library_.media);
  if (singleRecord_ != nullptr) singleRecord_->SetCheck(false);
  if (clickToStop_ != nullptr) clickToStop_->SetCheck(library_.playmode != 0);
  opening_ = false;
  CaptureChanged();
  return 0;
}

int MacroRecordDlg::OnHookEvent(int* code, uint32_t* message, platform::KBDLLHOOKSTRUCT* event) {
  return recorder_.OnHookEvent(code, message, event);
}

// The library holds the editor's state (it is saved with the macros): the
// record check box and the page last shown. What the recorder then does
// with a key (MacroRecorder::OnHookEvent) decides its fate.
KeyCapture MacroRecordDlg::Capture() const {
  if (library_.recording == 0 && library_.type != RecordType::SingleKey) return KeyCapture::None;
  switch (Page()) {
    case 0:
      return IsRecordChecked() ? KeyCapture::Record : KeyCapture::Inert;
    case 1:
      return KeyCapture::SingleKey;
    default:
      return KeyCapture::Inert;
  }
}

void MacroRecordDlg::OnMacroGroupClicked(int index, std::wstring) {
  steps_.SetGroup(index);
  library_.group = SelectedGroupRow();
  ShowHint(QString());
}

void MacroRecordDlg::StepsChanged() {
  steps_.StepsRecorded();
  // A newly recorded step is the last one: keep it in sight.
  if (stepList_ != nullptr) stepList_->view()->scrollToBottom();
}

int MacroRecordDlg::Page() const { return pages_ != nullptr ? pages_->GetCurSel() : -1; }

bool MacroRecordDlg::IsRecordChecked() const { return record_ != nullptr && record_->IsChecked(); }

bool MacroRecordDlg::PictureKeyName(uint32_t id, std::wstring* name) const {
  return picture_ != nullptr && picture_->ButtonName(static_cast<int32_t>(id), name);
}

void MacroRecordDlg::SetSingleKey(const std::wstring* text, uint32_t) {
  if (singleKey_ != nullptr && text != nullptr) singleKey_->SetWindowText(QString::fromStdWString(*text));
}

int MacroRecordDlg::SelectedGroupRow() const { return groupList_ != nullptr ? groupList_->GetSel() : -1; }

int MacroRecordDlg::SelectedStepRow() const { return stepList_ != nullptr ? stepList_->GetSel() : -1; }

void MacroRecordDlg::FollowGroupSelection() { library_.group = SelectedGroupRow(); }

void MacroRecordDlg::SetMode(DelayMode mode) {
  library_.mode = mode;
  if (delayField_ != nullptr) {
    // Disabled for measured delays, but still showing the fixed delay.
    if (mode != DelayMode::Zero) delayField_->SetWindowText(QString::number(library_.delay));
    if (mode == DelayMode::Zero) delayField_->SetWindowText(QStringLiteral("0"));
    delayField_->setEnabled(mode == DelayMode::Fixed);
  }
  library_.Save();
}

void MacroRecordDlg::OnOk(ui::EventArgs&) {
  if (!selectedKeys_.empty() && Page() < 3) library_.group = SelectedGroupRow();
  if (!selectedKeys_.empty()) {
    // A key is marked only for a record: what cannot become one is said here.
    const auto pictureKeyName = [this](int32_t id, std::wstring* name) {
      return PictureKeyName(static_cast<uint32_t>(id), name);
    };
    const AssignmentProblem problem = CheckAssignment(library_, config_, pictureKeyName);
    if (problem != AssignmentProblem::None) {
      ShowHint(ProblemText(problem));
      return;
    }
  }
  EndDialog(kOk);
}

void MacroRecordDlg::OnGroupAdd(ui::EventArgs&) {
  groups_.Add();
  // The new group is the one to record into next.
  const int added = library_.GroupCount() - 1;
  if (added < 0) return;
  library_.group = added;
  if (groupList_ != nullptr) groupList_->SetSel(added);
  steps_.SetGroup(added);
  ShowHint(QString());
}

void MacroRecordDlg::OnGroupDel(ui::EventArgs&) {
  const int row = SelectedGroupRow();
  const MacroGroup* group = row >= 0 ? library_.GetGroup(row) : nullptr;
  // A recorded macro has no way back: ask first, No being the answer to Enter.
  if (group != nullptr && !group->steps.empty()) {
    const QString question = app()
                                 .translator()
                                 .Translate(QStringLiteral("Delete the group \"%1\" and its %2 steps?"))
                                 .arg(QString::fromStdWString(group->name), QString::number(group->StepCount()));
    const int answer = ui::SMessageBox(app(), this, question, QStringLiteral("Delete group"),
                                       ui::mb::kYesNo | ui::mb::kIconQuestion | ui::mb::kDefButton2);
    if (answer != ui::mb::kIdYes) return;
  }
  groups_.Delete(row);
  FollowGroupSelection();
  // The rows moved up: the step list shows the group now in the selected row.
  steps_.SetGroup(library_.group);
}

void MacroRecordDlg::OnItemUp(ui::EventArgs&) {
  const int row = SelectedStepRow();
  if (row > 0 && steps_.MoveUp(row)) {
    stepList_->SetSel(row - 1);
    FollowGroupSelection();
  }
}

void MacroRecordDlg::OnItemDown(ui::EventArgs&) {
  const int row = SelectedStepRow();
  if (row >= 0 && row < steps_.getCount() && steps_.MoveDown(row)) {
    stepList_->SetSel(row + 1);
    FollowGroupSelection();
  }
}

void MacroRecordDlg::OnItemDelete(ui::EventArgs&) {
  steps_.Delete(SelectedStepRow());
  FollowGroupSelection();
}

void MacroRecordDlg::OnItemClear(ui::EventArgs&) {
  steps_.Clear();
  FollowGroupSelection();
}

void MacroRecordDlg::OnRecord(ui::EventArgs&) {
  if (record_ == nullptr) return;
  // Recording needs a group to record into.
  if (SelectedGroupRow() < 0) {
    record_->SetCheck(false);
    ShowHint(QStringLiteral("Choose or add a group to record into."));
  } else {
    record_->SetWindowText(record_->IsChecked() ? QStringLiteral("Stop record") : QStringLiteral("Start record"));
    ShowHint(QString());
  }
  library_.recording = record_->IsChecked() ? 1 : 0;
}

void MacroRecordDlg::OnClickToStop(ui::EventArgs&) {
  if (clickToStop_ != nullptr) library_.playmode = clickToStop_->IsChecked() ? 1 : 0;
}

void MacroRecordDlg::OnPageChanged(ui::EventArgs& event) {
  library_.type = static_cast<RecordType>(event.value);
  ShowHint(QString());
  library_.Save();
}

void MacroRecordDlg::OnRepeatText(ui::EventArgs& event) {
  const int32_t typed = LeadingNumber(event.text);
  library_.repeat = ClampRepeat(typed);
  ShowHint(library_.repeat != typed ? QString::fromLatin1(kRepeatHint) : QString());
  library_.Save();
}

void MacroRecordDlg::OnDelayText(ui::EventArgs& event) {
  if (library_.mode != DelayMode::Fixed) return;
  const int32_t typed = LeadingNumber(event.text);
  library_.delay = ClampStepDelay(static_cast<int64_t>(typed));
  ShowHint(library_.delay != typed ? QString::fromLatin1(kDelayHint) : QString());
  library_.Save();
}

void MacroRecordDlg::OnMediaChosen(ui::EventArgs& event) {
  if (opening_) return;
  library_.media = event.value;
  library_.Save();
}

void MacroRecordDlg::OnFunctionChosen(ui::EventArgs& event) {
  if (opening_) return;
  library_.function = event.value;
  library_.Save();
}

void MacroRecordDlg::OnGroupNameText(ui::EventArgs& event) { groups_.Rename(event.index, event.text); }

void MacroRecordDlg::OnStepDelayText(ui::EventArgs& event) {
  // A text that is no number is refused when the edit is committed: the
  // cell then shows the stored delay again.
  bool clamped = false;
  steps_.SetDelayText(event.index, event.text, &clamped);
  ShowHint(clamped ? QString::fromLatin1(kDelayHint) : QString());
}

void MacroRecordDlg::OnStepCellClicked(ui::EventArgs& event) {
  if (stepList_ == nullptr || event.index < 0) return;
  // One click on a delay opens it for editing; a click elsewhere on the row
  // lets typing go to the row's delay.
  if (event.column == KeyAndDelayAdapter::kDelayColumn) {
    stepList_->BeginEdit(event.index, KeyAndDelayAdapter::kDelayColumn);
  } else if (QAbstractItemModel* model = stepList_->view()->model()) {
    stepList_->view()->setCurrentIndex(model->index(event.index, KeyAndDelayAdapter::kDelayColumn));
  }
}

void MacroRecordDlg::OnGroupRowClicked(ui::EventArgs& event) { groups_.OnRowClicked(event.index); }

}  // namespace keyloom
