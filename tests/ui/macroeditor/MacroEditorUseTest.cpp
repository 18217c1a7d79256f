// The macro editor as a user meets it: what OK refuses and says, which keys
// can be captured, how the numbers are held within their bounds, when
// recording ends, where the editor opens, and deleting a recorded group.
#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>
#include <QTableView>
#include <pugixml.hpp>

#include "MacroEditorFixture.h"
#include "platform/VirtualKeys.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/STabCtrl.h"
#include "support/TestPaths.h"

namespace keyloom {
namespace {

using test::MacroEditor;

// A table row's name for the test's name: its letters and digits, the rest "_".
std::string CaseName(std::string text) {
  for (char& c : text) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return text;
}

// Every key of the shipped keyboard picture, read from its coordinate file.
std::vector<std::pair<int32_t, std::wstring>> PictureKeys() {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(keyloom::test::SourcePath("uires/keyboard/keyboard.xml").c_str()));
  std::vector<std::pair<int32_t, std::wstring>> keys;
  for (pugi::xml_node key : doc.child("positions").children("key"))
    keys.emplace_back(key.attribute("id").as_int(), pugi::as_wide(key.attribute("name").value()));
  return keys;
}

TEST_F(MacroEditor, EveryKeyOfThePictureCanBeCapturedAsTheSingleKey) {
  library_.type = RecordType::SingleKey;
  Open();
  auto* field = Get<ui::SWindow>("edit_single_key");
  const auto keys = PictureKeys();
  ASSERT_GT(keys.size(), 100u);
  int extended = 0;
  for (const auto& [id, name] : keys) {
    EXPECT_EQ(Feed(platform::kWmKeyDown, static_cast<uint32_t>(id)), 1) << id;
    EXPECT_EQ(field->GetWindowText().toStdWString(), name) << id;
    EXPECT_EQ(library_.skcode, id) << "skcode of " << field->GetWindowText().toStdString();
    extended += (id & vk::kExtended) != 0;
  }
  EXPECT_EQ(extended, 19);
  // The captured key makes a record: OK ends the editor.
  Feed(platform::kWmKeyDown, vk::Up | vk::kExtended);
  Click("btnOK");
  EXPECT_TRUE(dlg_->IsDestroyed());
  EXPECT_EQ(Hint(), "");
}

struct RefusedCase {
  const char* what;
  std::function<void(MacroLibrary&, DeviceConfig&)> setUp;
  const char* english;
  const char* chinese;
};

class RefusedOk : public MacroEditor, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOk, OkThatCannotMakeARecordSaysWhyAndStaysOpen) {
  GetParam().setUp(library_, config_);
  Open();
  Click("btnOK");
  EXPECT_FALSE(dlg_->IsDestroyed());
  EXPECT_EQ(Hint(), GetParam().english);
  ASSERT_TRUE(app_.translator().LoadAndInstall(app_.resources(), "lang_cn"));
  EXPECT_EQ(Hint(), QString::fromUtf8(GetParam().chinese));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedOk, testing::Values(
    RefusedCase{"no group", [](MacroLibrary& l, DeviceConfig&) { l.groups.clear(); },
                "Choose a group for the macro, or add one.", "请为宏选择一个分组，或新建一个。"},
    RefusedCase{"empty group", [](MacroLibrary& l, DeviceConfig&) { l.group = 1; },
                "The group has no steps yet: record some first.", "该分组还没有步骤：请先录制。"},
    RefusedCase{"no key captured", [](MacroLibrary& l, DeviceConfig&) { l.type = RecordType::SingleKey; },
                "Press the key it shall send first.", "请先按下要映射成的按键。"},
    RefusedCase{"a key not on the picture", [](MacroLibrary& l, DeviceConfig&) { l.type = RecordType::SingleKey; l.skcode = vk::F13; },
                "Press the key it shall send first.", "请先按下要映射成的按键。"},
    RefusedCase{"no program", [](MacroLibrary& l, DeviceConfig& c) { l.type = RecordType::ProgramOrMedia; c.functionKeys.clear(); },
                "Choose a program or media key.", "请选择程序或多媒体键。"},
    RefusedCase{"no combination", [](MacroLibrary& l, DeviceConfig& c) { l.type = RecordType::Combination; c.combinations.clear(); },
                "Choose a key combination.", "请选择组合键。"},
    RefusedCase{"a combination without keys",
                [](MacroLibrary& l, DeviceConfig& c) { l.type = RecordType::Combination; c.combinations = {{L"Nothing", {}}}; },
                "This key combination has no keys.", "此组合键不含任何按键。"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return CaseName(info.param.what); });

TEST_F(MacroEditor, OkAfterTheProblemIsMendedEndsTheEditor) {
  library_.type = RecordType::SingleKey;
  Open();
  Click("btnOK");
  EXPECT_EQ(Hint(), "Press the key it shall send first.");
  Feed(platform::kWmKeyDown, vk::F5);
  Click("btnOK");
  EXPECT_TRUE(dlg_->IsDestroyed());
}

struct TypedCase {
  const char* field;
  const char* typed;
  const char* shown;
  int32_t MacroLibrary::*setting;
  int32_t stored;
  bool hint;
};

class TypedNumber : public MacroEditor, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumber, FieldsHoldTheirNumbersWithinBounds) {
  library_.mode = DelayMode::Fixed;  // the fixed delay field is enabled
  Open();
  Type(GetParam().field, GetParam().typed);
  EXPECT_EQ(Get<ui::SEdit>(GetParam().field)->lineEdit()->text(), GetParam().shown);
  EXPECT_EQ(library_.*GetParam().setting, GetParam().stored);
  const QString bound = GetParam().setting == &MacroLibrary::repeat ? "A macro plays 1 to 65535 times."
                                                                   : "A delay is 0 to 600000 ms.";
  EXPECT_EQ(Hint(), GetParam().hint ? bound : QString());
  EXPECT_EQ(Get<ui::SEdit>(GetParam().field)->toolTip(), bound);
  // What is saved is what is stored.
  const std::string attribute = GetParam().setting == &MacroLibrary::repeat ? "repeat" : "delay";
  EXPECT_NE(Saved().find(attribute + "=\"" + std::to_string(GetParam().stored) + "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedNumber, testing::Values(
    TypedCase{"edit_macro_repeat_times", "0", "0", &MacroLibrary::repeat, 1, true},
    TypedCase{"edit_macro_repeat_times", "-1", "1", &MacroLibrary::repeat, 1, false},
    TypedCase{"edit_macro_repeat_times", "-5", "5", &MacroLibrary::repeat, 5, false},
    TypedCase{"edit_macro_repeat_times", "99999999", "99999", &MacroLibrary::repeat, 65535, true},
    TypedCase{"edit_macro_repeat_times", "65535", "65535", &MacroLibrary::repeat, 65535, false},
    TypedCase{"edit_macro_delay_time", "-5", "5", &MacroLibrary::delay, 5, false},
    TypedCase{"edit_macro_delay_time", "-1", "1", &MacroLibrary::delay, 1, false},
    TypedCase{"edit_macro_delay_time", "0", "0", &MacroLibrary::delay, 0, false},
    TypedCase{"edit_macro_delay_time", "99999999", "999999", &MacroLibrary::delay, 600000, true},
    TypedCase{"edit_macro_delay_time", "600000", "600000", &MacroLibrary::delay, 600000, false}),
    [](const testing::TestParamInfo<TypedCase>& info) {
      return CaseName(std::string(info.param.setting == &MacroLibrary::repeat ? "repeat_" : "delay_") +
                      (info.param.typed[0] == '-' ? "minus" : "") + info.param.typed);
    });

// Opens the delay cell of `row` with one click, types `text` and Enter.
void TypeIntoDelayCell(ui::SMCListView* list, int row, const char* text) {
  QTableView* view = list->view();
  const QModelIndex cell = view->model()->index(row, KeyAndDelayAdapter::kDelayColumn);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
  ASSERT_NE(editor, nullptr) << "one click opens no editor on row " << row;
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

TEST_F(MacroEditor, AStepDelayIsOpenedByOneClickAndHeldWithinBounds) {
  Open();
  auto* list = Get<ui::SMCListView>("key_info");
  for (const auto& [typed, stored] : std::vector<std::pair<const char*, uint32_t>>{
           {"75", 75}, {"-1", 0}, {"99999999", 600000}, {"600000", 600000}, {"0", 0}}) {
    TypeIntoDelayCell(list, 1, typed);
    EXPECT_EQ(library_.groups[0].steps[1].delay, stored) << typed;
    EXPECT_EQ(dlg_->stepAdapter().getCellText(1, KeyAndDelayAdapter::kDelayColumn), QString::number(stored)) << typed;
  }
}

TEST_F(MacroEditor, TypingOnAStepRowEditsItsDelay) {
  Open();
  QTableView* view = Get<ui::SMCListView>("key_info")->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
  QTest::keyClick(view, Qt::Key_4);
  QWidget* editor = view->indexWidget(view->model()->index(2, KeyAndDelayAdapter::kDelayColumn));
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << "typing opens no editor on the delay";
  QTest::keyClick(editor, Qt::Key_5);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(library_.groups[0].steps[2].delay, 45u);
}

TEST_F(MacroEditor, MeasuredDelaysShowTheFixedDelayGreyedNotZero) {
  library_.delay = 40;
  Open();
  auto* field = Get<ui::SEdit>("edit_macro_delay_time");
  Click("chk_macro_no_delay");
  EXPECT_EQ(field->GetWindowText(), "0");
  Click("chk_macro_realy_delay");
  EXPECT_EQ(field->GetWindowText(), "40");
  EXPECT_FALSE(field->isEnabled());
  EXPECT_EQ(library_.delay, 40);
}

TEST_F(MacroEditor, NewlyRecordedStepsScrollIntoView) {
  library_.groups[0].steps.assign(80, MacroStep{65, StepState::Down, 5, L"A"});
  Open();
  QTableView* view = Get<ui::SMCListView>("key_info")->view();
  Click("chk_macro_record");
  for (int i = 0; i < 4; ++i) Feed(i % 2 == 0 ? platform::kWmKeyDown : platform::kWmKeyUp, 'B');
  QApplication::processEvents();
  const QRect last = view->visualRect(view->model()->index(Steps() - 1, 0));
  EXPECT_EQ(Steps(), 84);
  EXPECT_TRUE(view->viewport()->rect().contains(last)) << "last row at " << last.y() << " of " << view->viewport()->height();
}

// The selected step as the list shows it: "name state", "" when none.
QString SelectedStep(QTableView* view) {
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  if (rows.isEmpty()) return {};
  const QAbstractItemModel* model = view->model();
  return model->index(rows[0].row(), 1).data().toString() + ' ' + model->index(rows[0].row(), 2).data().toString();
}

TEST_F(MacroEditor, RecordingAThousandKeysAddsRowsAndKeepsTheSelectedStep) {
  Open();
  QTableView* view = Get<ui::SMCListView>("key_info")->view();
  QAbstractItemModel* model = view->model();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 0)).center());
  ASSERT_EQ(SelectedStep(view), "A key up");
  Click("chk_macro_record");
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  for (int i = 0; i < 1000; ++i)
    Feed(i % 2 == 0 ? platform::kWmKeyDown : platform::kWmKeyUp, 'C' + (i / 2) % 20, 2000 + 7 * i);
  QApplication::processEvents();
  ASSERT_EQ(Steps(), 1003);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserted.count(), 1000);
  EXPECT_EQ(SelectedStep(view), "A key up");
  // The newest step is in sight, and the one before it shows the delay
  // measured when the newest came.
  const QRect last = view->visualRect(model->index(1002, 0));
  EXPECT_TRUE(view->viewport()->rect().contains(last)) << "last row at " << last.y();
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_EQ(changed.last()[0].value<QModelIndex>().row(), 1001);
  EXPECT_EQ(model->index(1001, KeyAndDelayAdapter::kDelayColumn).data().toString(), "7");
}

TEST_F(MacroEditor, MovingAndDeletingStepsKeepsTheSelectionOnTheRightRow) {
  library_.groups[1].steps = {{vk::C, StepState::Down, 5, L"C"}};
  Open();
  QTableView* view = Get<ui::SMCListView>("key_info")->view();
  QAbstractItemModel* model = view->model();
  // Any announcement that does not match the rows stops the test program.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(2, 0)).center());
  struct Step {
    const char* button;
    const char* selectedAfter;
    std::vector<const char*> names;  // the list's rows: name and state
  };
  const Step steps[] = {
      {"item_up", "B key down", {"A key down", "B key down", "A key up"}},
      {"item_up", "B key down", {"B key down", "A key down", "A key up"}},
      {"item_up", "B key down", {"B key down", "A key down", "A key up"}},  // already first
      {"item_down", "B key down", {"A key down", "B key down", "A key up"}},
      // A deleted step passes the selection to the one that takes its place...
      {"item_delete", "A key up", {"A key down", "A key up"}},
      // ... and the last one to none.
      {"item_delete", "", {"A key down"}},
  };
  for (const Step& step : steps) {
    Click(step.button);
    EXPECT_EQ(SelectedStep(view), step.selectedAfter) << step.button;
    std::vector<QString> shown;
    for (int row = 0; row < model->rowCount(); ++row)
      shown.push_back(model->index(row, 1).data().toString() + ' ' + model->index(row, 2).data().toString());
    EXPECT_EQ(shown, std::vector<QString>(step.names.begin(), step.names.end())) << step.button;
  }
  Click("item_clear");
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(library_.group, 0);
  // Another group replaces the list as a whole.
  QListView* groups = Get<ui::SListView>("macro_group")->view();
  QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualRect(groups->model()->index(1, 0)).center());
  EXPECT_EQ(library_.group, 1);
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_GE(resets.count(), 1);
}

TEST_F(MacroEditor, RecordingWithoutAGroupSaysWhy) {
  library_.groups.clear();
  Open();
  Click("chk_macro_record");
  EXPECT_FALSE(Get<ui::SCheckBox>("chk_macro_record")->IsChecked());
  EXPECT_EQ(Hint(), "Choose or add a group to record into.");
  ASSERT_TRUE(app_.translator().LoadAndInstall(app_.resources(), "lang_cn"));
  EXPECT_EQ(Hint(), QString::fromUtf8("请选择或新建一个用于录制的分组。"));
  // Adding a group selects it: recording starts, and the line goes.
  Click("groupAdd");
  Click("chk_macro_record");
  EXPECT_TRUE(Get<ui::SCheckBox>("chk_macro_record")->IsChecked());
  EXPECT_EQ(library_.recording, 1);
  EXPECT_EQ(Hint(), "");
}

struct ClosingCase {
  const char* way;
  std::function<void(MacroEditor&, MacroRecordDlg&)> close;
};

class ClosingWhileRecording : public MacroEditor, public testing::WithParamInterface<ClosingCase> {
 public:
  using MacroEditor::Click;
  using MacroEditor::dlg_;
};

TEST_P(ClosingWhileRecording, EndsRecording) {
  Open();
  Click("chk_macro_record");
  ASSERT_EQ(library_.recording, 1);
  GetParam().close(*this, *dlg_);
  EXPECT_EQ(library_.recording, 0) << GetParam().way;
  // The next editor starts with recording off, and the key events of the
  // hook are not taken as steps.
  dlg_.reset();
  Open();
  EXPECT_EQ(Feed(platform::kWmKeyDown, 'C'), 0);
  EXPECT_EQ(library_.groups[0].StepCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosingWhileRecording, testing::Values(
    ClosingCase{"OK", [](MacroEditor& t, MacroRecordDlg&) { static_cast<ClosingWhileRecording&>(t).Click("btnOK"); }},
    ClosingCase{"Cancel", [](MacroEditor& t, MacroRecordDlg&) { static_cast<ClosingWhileRecording&>(t).Click("btnCancel"); }},
    ClosingCase{"Delete", [](MacroEditor& t, MacroRecordDlg&) { static_cast<ClosingWhileRecording&>(t).Click("btnDelete"); }},
    ClosingCase{"Escape", [](MacroEditor&, MacroRecordDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    ClosingCase{"window close", [](MacroEditor&, MacroRecordDlg& d) { d.close(); }},
    ClosingCase{"main window goes",
                [](MacroEditor& t, MacroRecordDlg&) { static_cast<ClosingWhileRecording&>(t).dlg_.reset(); }}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return CaseName(info.param.way); });

struct OpeningCase {
  const char* what;
  std::optional<KeyRecord> current;
  int page;
  std::function<void(MacroEditor&)> check;
};

class OpeningOnTheAssignment : public MacroEditor, public testing::WithParamInterface<OpeningCase> {
 public:
  using MacroEditor::Get;
  using MacroEditor::library_;
};

TEST_P(OpeningOnTheAssignment, OpensOnThePageAndTargetOfTheKeysAssignment) {
  library_.groups.push_back(MacroGroup{L"Group 2", {{vk::C, StepState::Down, 0, L"C"}}});
  library_.group = 1;
  library_.type = RecordType::ProgramOrMedia;  // the page last used
  config_.functionKeys.push_back({L"Mail", L"mailto:", L"", 10002});
  config_.combinations.push_back({L"Paste", {{17, 0}, {86, 0}}});
  Open(true, GetParam().current);
  EXPECT_EQ(Get<ui::STabCtrl>("tab_macro_mode_selection")->GetCurSel(), GetParam().page) << GetParam().what;
  EXPECT_EQ(static_cast<int>(library_.type), GetParam().page);
  GetParam().check(*this);
}

using O = OpeningOnTheAssignment;
INSTANTIATE_TEST_SUITE_P(Table, OpeningOnTheAssignment, testing::Values(
    OpeningCase{"unassigned", std::nullopt, 2, [](MacroEditor& t) {
                  EXPECT_EQ(static_cast<O&>(t).library_.group, 1);
                }},
    OpeningCase{"macro", KeyRecord{vk::F5, RecordType::Macro, 3, 1, L"F5", L"Group 2", {{vk::C, StepState::Down, 0, L"C"}}}, 0, [](MacroEditor& t) {
                  auto& o = static_cast<O&>(t);
                  EXPECT_EQ(o.library_.group, 2);
                  EXPECT_EQ(o.Get<ui::SListView>("macro_group")->GetSel(), 2);
                  EXPECT_EQ(o.Get<ui::SEdit>("edit_macro_repeat_times")->GetWindowText(), "3");
                  EXPECT_TRUE(o.Get<ui::SCheckBox>("click_to_stop")->IsChecked());
                }},
    OpeningCase{"single key", KeyRecord{vk::F5, RecordType::SingleKey, 0, 0, L"F5", L"ArrowUp", {{vk::Up | vk::kExtended, StepState::Down, 0, L""}}}, 1,
                [](MacroEditor& t) {
                  auto& o = static_cast<O&>(t);
                  EXPECT_EQ(o.Get<ui::SWindow>("edit_single_key")->GetWindowText(), "ArrowUp");
                  EXPECT_EQ(o.library_.skcode, int32_t{vk::Up | vk::kExtended});
                }},
    OpeningCase{"program", KeyRecord{vk::F5, RecordType::ProgramOrMedia, 0, 0, L"F5", L"Mail", {{10002, StepState::Down, 0, L""}}}, 2,
                [](MacroEditor& t) {
                  EXPECT_EQ(static_cast<O&>(t).Get<ui::SComboBox>("cmb_media_keys")->GetCurSel(), 1);
                }},
    OpeningCase{"combination", KeyRecord{vk::F5, RecordType::Combination, 0, 0, L"F5", L"Paste", {}}, 3, [](MacroEditor& t) {
                  EXPECT_EQ(static_cast<O&>(t).Get<ui::SComboBox>("cmb_function_keys")->GetCurSel(), 1);
                }}),
    [](const testing::TestParamInfo<OpeningCase>& info) { return CaseName(info.param.what); });

struct DeleteAnswer {
  const char* how;  // a button, or "Escape" / "Enter"
  bool deleted;
};

class DeletingARecordedGroup : public MacroEditor, public testing::WithParamInterface<DeleteAnswer> {};

TEST_P(DeletingARecordedGroup, AsksFirstWithNoAsTheDefault) {
  Open();
  Get<ui::SListView>("macro_group")->SetSel(0);
  QString text;
  QTimer::singleShot(0, [&] {
    ui::SMessageBoxDlg* box = MessageBox();
    ASSERT_NE(box, nullptr);
    text = box->FindChildByName2<ui::SWindow>("msgtext")->GetDisplayText();
    const std::string how = GetParam().how;
    if (how == "Escape" || how == "Enter")
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box,
                      how == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
    else
      box->FindChildByName2<ui::SButton>(GetParam().how)->Click();
  });
  Click("groupDel");
  EXPECT_EQ(text, "Delete the group \"Group 0\" and its 3 steps?");
  EXPECT_EQ(library_.GroupCount(), GetParam().deleted ? 1 : 2) << GetParam().how;
  EXPECT_EQ(MessageBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, DeletingARecordedGroup, testing::Values(
    DeleteAnswer{"button1st", true}, DeleteAnswer{"button2nd", false},
    DeleteAnswer{"Escape", false}, DeleteAnswer{"Enter", false}),
    [](const testing::TestParamInfo<DeleteAnswer>& info) { return CaseName(info.param.how); });

TEST_F(MacroEditor, DeletingAnEmptyGroupAsksNothing) {
  Open();
  Get<ui::SListView>("macro_group")->SetSel(1);
  bool asked = false;
  QTimer::singleShot(0, [&] {
    if (ui::SMessageBoxDlg* box = MessageBox()) {
      asked = true;
      box->FindChildByName2<ui::SButton>("button2nd")->Click();
    }
  });
  Click("groupDel");
  QApplication::processEvents();  // the check above runs now, while `asked` lives
  EXPECT_FALSE(asked);
  EXPECT_EQ(library_.GroupCount(), 1);
}

}  // namespace
}  // namespace keyloom
