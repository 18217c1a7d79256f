// A key given a macro from the keyboard picture, end to end: the click opens
// the editor, typing is recorded, OK assigns it, and the key then plays it.
#include <QMenu>
#include <filesystem>
#include <QTest>
#include <QTimer>

#include "macros/KeyboardHook.h"
#include "platform/VirtualKeys.h"
#include "platform/test/KeyTraffic.h"
#include "platform/test/RecordingInjector.h"
#include "platform/test/ScriptedHookSource.h"
#include "support/WidgetClicks.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/toolkit/SButton.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SListView.h"
#include "ui/toolkit/STabCtrl.h"
#include "widgets/CoordButtonImage.h"
#include "widgets/SShellNotifyIcon.h"

namespace keyloom {
namespace {

class KeyAssignmentEndToEnd : public test::MainWindowFixture {
 protected:
  KeyAssignmentEndToEnd() {
    KeyboardHook::Instance().Install(&source_);
    injector_ = &injector_impl_;
  }
  ~KeyAssignmentEndToEnd() override {
    dlg_.reset();
    KeyboardHook::Instance().Uninstall();
  }
  // The centre of a key of the picture.
  QPoint KeyCentre(int id) {
    for (const widgets::CoordButton& key : Get<widgets::CoordButtonImage>("img_keyboard")->buttons())
      if (key.id == id) return QPoint((key.left + key.right) / 2, (key.top + key.bottom) / 2);
    ADD_FAILURE() << "no key " << id;
    return {};
  }
  static MacroRecordDlg* Editor() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* editor = qobject_cast<MacroRecordDlg*>(w); editor != nullptr && editor->isVisible()) return editor;
    return nullptr;
  }
  static void ClickIn(ui::SHostWnd* window, const char* name) {
    if (!test::ClickByName(window, name)) ADD_FAILURE() << "no widget " << name;
  }

  platform::ScriptedHookSource source_;
  platform::RecordingInjector injector_impl_;
};

TEST_F(KeyAssignmentEndToEnd, ARecordedMacroIsAssignedFromThePictureAndPlayedByTheKey) {
  library_.groups = {MacroGroup{L"Group 0", {}}};
  library_.group = 0;
  Create();
  Settle();
  ASSERT_TRUE(dlg_->device().IsOpen());
  auto* picture = Get<widgets::CoordButtonImage>("img_keyboard");
  const int kF5 = vk::F5;
  bool editorSeen = false;
  QTimer::singleShot(0, [&] {
    MacroRecordDlg* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editorSeen = true;
    ClickIn(editor, "chk_macro_record");
    // Typed on the keyboard while the editor records: the hook hands it over.
    source_.Feed("+A 60ms -A 40ms +B 60ms -B", [](int ms) { QTest::qWait(ms); });
    // The recorder takes each key from the UI thread's loop.
    QCoreApplication::processEvents();
    ClickIn(editor, "btnOK");
  });
  QTest::mouseClick(picture, Qt::LeftButton, {}, KeyCentre(kF5));  // runs the editor modally
  ASSERT_TRUE(editorSeen);
  ASSERT_EQ(library_.groups[0].StepCount(), 4);
  ASSERT_EQ(records_.records.size(), 1u);
  const KeyRecord& record = records_.records[0];
  EXPECT_EQ(record.code, kF5);
  EXPECT_EQ(record.group, L"Group 0");
  EXPECT_NE(dir_.Read("record.xml").find("code=\"116\""), std::string::npos);
  for (const widgets::CoordButton& key : picture->buttons()) {
    if (key.id == kF5) {
      EXPECT_EQ(key.checked, 1);
      EXPECT_EQ(key.tip, L"F5 : macro Group 0");
    }
  }

  // The key now plays the macro: swallowed, and A and B typed with the
  // recorded gaps.
  library_.recording = 0;
  EXPECT_EQ(source_.Feed("+F5 -F5").swallowed, "+F5 -F5");
  ASSERT_TRUE(injector_impl_.WaitForCount(4, std::chrono::seconds(5)));
  const std::vector<platform::InjectedEvent> played = injector_impl_.Events();
  EXPECT_EQ(platform::FormatInjected(played), "+A -A +B -B");
  const auto gap = [&](int i) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(played[i + 1].at - played[i].at).count();
  };
  for (int i = 0; i < 3; ++i) EXPECT_GE(gap(i), static_cast<int64_t>(library_.groups[0].steps[i].delay) - 1) << i;
  // The recorder times a key as the UI thread takes it, so a machine under
  // load may shorten a typed gap; it never loses it.
  EXPECT_GT(library_.groups[0].steps[0].delay, 0u) << "the 60 ms between A down and A up were not recorded";
}

TEST_F(KeyAssignmentEndToEnd, WithoutTheKeyboardAClickOpensNothing) {
  keyboard_.Unplug();
  Create();
  Settle();
  bool editorSeen = false;
  QTimer::singleShot(0, [&] { editorSeen = Editor() != nullptr; });
  QTest::mouseClick(Get<widgets::CoordButtonImage>("img_keyboard"), Qt::LeftButton, {}, KeyCentre(vk::F5));
  QTest::qWait(10);
  EXPECT_FALSE(editorSeen);
}

TEST_F(KeyAssignmentEndToEnd, UnpluggingTheKeyboardWhileTheEditorIsOpenEndsTheWindowCleanly) {
  Create();
  Settle();
  QTimer::singleShot(0, [&] {
    keyboard_.Unplug();  // the notification ends the main window, and so the editor
  });
  QTest::mouseClick(Get<widgets::CoordButtonImage>("img_keyboard"), Qt::LeftButton, {}, KeyCentre(vk::F5));
  Settle();
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(dlg_->openEditor(), nullptr);
  EXPECT_TRUE(records_.records.empty());
}

TEST_F(KeyAssignmentEndToEnd, RemovingTheAssignmentOfAKeyWithoutOneClearsItsMarkAndSaves) {
  Create();
  Settle();
  auto* picture = Get<widgets::CoordButtonImage>("img_keyboard");
  picture->SetButtonChecked(vk::F5, 1);
  QTimer::singleShot(0, [&] { ClickIn(Editor(), "btnDelete"); });
  QTest::mouseClick(picture, Qt::LeftButton, {}, KeyCentre(vk::F5));
  for (const widgets::CoordButton& key : picture->buttons()) {
    if (key.id == vk::F5) {
      EXPECT_EQ(key.checked, 0);
      EXPECT_EQ(key.tip, L"F5");
    }
  }
  EXPECT_TRUE(std::filesystem::exists(dir_.File("record.xml")));
}

// Another profile asked for while the macro editor is open comes once the
// editor's outcome has gone to the assignments it was opened on.
TEST_F(KeyAssignmentEndToEnd, AProfileAskedForWhileTheEditorIsOpenComesAfterItsOutcome) {
  KeyRecord f5;
  f5.code = vk::F5;
  f5.type = RecordType::SingleKey;
  f5.steps = {{'B', StepState::Down, 0, {}}};
  records_.records.push_back(f5);
  ASSERT_TRUE(records_.Save());
  std::filesystem::create_directories(dir_.path() / "profiles" / "1");
  const std::string other =
      "<?xml version=\"1.0\"?>\n<record code=\"117\" type=\"1\" repeat=\"0\" name=\"F6\" group=\"\" mode=\"0\">"
      "<item code=\"67\" state=\"0\" delay=\"0\" name=\"\"/></record>\n";
  dir_.Write("profiles/1/record.xml", other);
  const std::string folder = "profiles/1/";
  Create();
  Settle();
  auto* picture = Get<widgets::CoordButtonImage>("img_keyboard");
  std::string inForceWhileOpen;
  QTimer::singleShot(0, [&] {
    dlg_->SwitchProfile({dir_.File(folder + "record.xml"), dir_.File(folder + "ledeffect.xml"),
                         dir_.File(folder + "sidemodel.xml")});
    inForceWhileOpen = records_.Path();
    ClickIn(Editor(), "btnDelete");  // F5's assignment goes
  });
  QTest::mouseClick(picture, Qt::LeftButton, {}, KeyCentre(vk::F5));
  EXPECT_EQ(inForceWhileOpen, dir_.File("record.xml"));
  // It went from the profile the editor was opened on; the other is as it was.
  EXPECT_EQ(dir_.Read("record.xml").find("code=\"116\""), std::string::npos) << dir_.Read("record.xml");
  EXPECT_EQ(dir_.Read("profiles/1/record.xml"), other);
  // Then the other profile came: its F6 is marked, F5 is not.
  EXPECT_EQ(records_.Path(), dir_.File(folder + "record.xml"));
  for (const widgets::CoordButton& key : picture->buttons()) {
    EXPECT_EQ(key.checked, key.id == vk::F6 ? 1 : 0) << key.id;
  }
}

TEST_F(KeyAssignmentEndToEnd, ReassigningAKeyKeepsItsPlaceInTheRecords) {
  records_.records = {KeyRecord{vk::A, RecordType::SingleKey, 0, 0, L"A", L"B", {{vk::B, StepState::Down, 0, L""}}},
                      // A program no longer in config.xml: the editor opens on
                      // the program page with the first entry chosen.
                      KeyRecord{vk::F5, RecordType::ProgramOrMedia, 0, 0, L"F5", L"Old program", {{10009, StepState::Down, 0, L""}}},
                      KeyRecord{vk::B, RecordType::SingleKey, 0, 0, L"B", L"A", {{vk::A, StepState::Down, 0, L""}}}};
  library_.type = RecordType::ProgramOrMedia;  // a program from config.xml
  config_.functionKeys = {{L"Calculator", L"/usr/bin/calc", L"", 10001}};
  Create();
  Settle();
  QTimer::singleShot(0, [&] { ClickIn(Editor(), "btnOK"); });
  QTest::mouseClick(Get<widgets::CoordButtonImage>("img_keyboard"), Qt::LeftButton, {}, KeyCentre(vk::F5));
  ASSERT_EQ(records_.records.size(), 3u);
  EXPECT_EQ(records_.records[1].code, int32_t{vk::F5});
  EXPECT_EQ(records_.records[1].type, RecordType::ProgramOrMedia);
  EXPECT_EQ(records_.records[1].group, L"Calculator");
}

TEST_F(KeyAssignmentEndToEnd, TheEditorOpensOnTheClickedKeysAssignment) {
  records_.records = {KeyRecord{vk::F5, RecordType::SingleKey, 0, 0, L"F5", L"ArrowUp", {{vk::Up | vk::kExtended, StepState::Down, 0, L""}}}};
  library_.type = RecordType::ProgramOrMedia;  // the page used last
  Create();
  Settle();
  int page = -1;
  QString shown;
  QTimer::singleShot(0, [&] {
    MacroRecordDlg* editor = Editor();
    ASSERT_NE(editor, nullptr);
    page = editor->FindChildByName2<ui::STabCtrl>("tab_macro_mode_selection")->GetCurSel();
    shown = editor->FindChildByName2<ui::SWindow>("edit_single_key")->GetWindowText();
    ClickIn(editor, "btnCancel");
  });
  QTest::mouseClick(Get<widgets::CoordButtonImage>("img_keyboard"), Qt::LeftButton, {}, KeyCentre(vk::F5));
  EXPECT_EQ(page, 1);
  EXPECT_EQ(shown, "ArrowUp");
}

TEST_F(KeyAssignmentEndToEnd, OkThatCannotAssignSaysWhyAndTheKeyStaysUnmarked) {
  library_.type = RecordType::SingleKey;  // the single-key page, with no key captured yet
  library_.skcode = 0;
  Create();
  Settle();
  auto* picture = Get<widgets::CoordButtonImage>("img_keyboard");
  bool stayedOpen = false;
  QString hint;
  QTimer::singleShot(0, [&] {
    MacroRecordDlg* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ClickIn(editor, "btnOK");
    stayedOpen = Editor() == editor;
    hint = editor->FindChildByName2<ui::SWindow>("text_editor_hint")->GetDisplayText();
    ClickIn(editor, "btnCancel");
  });
  QTest::mouseClick(picture, Qt::LeftButton, {}, KeyCentre(vk::F5));
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(hint.isEmpty());
  for (const widgets::CoordButton& key : picture->buttons()) {
    EXPECT_EQ(key.checked, 0) << key.id;
    EXPECT_EQ(key.kind, widgets::KeyMarkKind::None) << key.id;
  }
  EXPECT_TRUE(records_.records.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("record.xml")));
}

TEST_F(KeyAssignmentEndToEnd, AnExtendedKeyCapturedInTheEditorIsWhatTheAssignedKeySends) {
  library_.type = RecordType::SingleKey;  // the single-key page
  Create();
  Settle();
  auto* picture = Get<widgets::CoordButtonImage>("img_keyboard");
  QString shown;
  QTimer::singleShot(0, [&] {
    MacroRecordDlg* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // The up arrow typed on the keyboard while the page waits for a key.
    source_.Feed("+Up:x -Up:x");
    QCoreApplication::processEvents();
    shown = editor->FindChildByName2<ui::SWindow>("edit_single_key")->GetWindowText();
    ClickIn(editor, "btnOK");
  });
  QTest::mouseClick(picture, Qt::LeftButton, {}, KeyCentre(vk::F5));
  EXPECT_EQ(shown, "ArrowUp");
  ASSERT_EQ(records_.records.size(), 1u);
  EXPECT_EQ(records_.records[0].steps.at(0).code, vk::Up | vk::kExtended);
  EXPECT_EQ(picture->buttons().empty(), false);
  // F5 now types the up arrow, extended flag and all, and holds nothing.
  library_.type = RecordType::Macro;
  EXPECT_EQ(source_.Feed("+F5 -F5").swallowed, "+F5 -F5");
  EXPECT_EQ(platform::FormatInjected(injector_impl_.Events()), "+Up:x -Up:x");
  EXPECT_TRUE(injector_impl_.HeldKeys().empty());
}

TEST_F(KeyAssignmentEndToEnd, TheTraysStopAllMacrosEndsAPlayingMacroAndReleasesItsKeys) {
  // Ctrl held for ten seconds between two letters: stopped half way, Ctrl
  // must not stay down.
  records_.records = {KeyRecord{vk::F5, RecordType::Macro, 1, 0, L"F5", L"Long", {{vk::LeftCtrl, StepState::Down, 0, L""}, {'A', StepState::Down, 10000, L""},
                                                                 {'A', StepState::Up, 0, L""}, {vk::LeftCtrl, StepState::Up, 0, L""}}}};
  Create();
  Settle();
  source_.Feed("+F5 -F5");
  ASSERT_TRUE(injector_impl_.WaitForCount(2, std::chrono::seconds(5)));
  auto* tray = Get<widgets::SShellNotifyIcon>("tray");
  ASSERT_NE(tray, nullptr);
  emit tray->trayIcon()->activated(QSystemTrayIcon::Context);
  QMenu* menu = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) menu = m;
  ASSERT_NE(menu, nullptr);
  QAction* stop = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Stop all macros") stop = action;
  ASSERT_NE(stop, nullptr);
  const auto chosen = std::chrono::steady_clock::now();
  stop->trigger();
  const auto deadline = chosen + std::chrono::seconds(3);
  while (!dlg_->assignments().Queue().IsEmpty() && std::chrono::steady_clock::now() < deadline) QTest::qWait(5);
  EXPECT_TRUE(dlg_->assignments().Queue().IsEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - chosen, std::chrono::seconds(3));
  EXPECT_TRUE(injector_impl_.HeldKeys().empty());
  menu->close();
}

}  // namespace
}  // namespace keyloom
