// The macro editor built from its layout, with the shipped keyboard picture,
// driven as the user drives it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/NamedWidgetTable.h"
#include "platform/VirtualKeys.h"
#include "support/TempDir.h"
#include "support/WidgetClicks.h"
#include "ui/macroeditor/MacroRecordDlg.h"
#include "ui/toolkit/SButton.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SEdit.h"
#include "ui/toolkit/SListView.h"
#include "ui/toolkit/SMCListView.h"
#include "ui/toolkit/SMessageBox.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/CoordButtonImage.h"
#include "widgets/CustomWidgets.h"
#include "support/TestPaths.h"

namespace keyloom::test {

class MacroEditor : public testing::Test {
 protected:
  MacroEditor() {
    app_.names().Register(NamedWidgetTable());
    widgets::RegisterCustomWidgets(app_.classes());
    app_.Initialize(QString::fromStdString(SourcePath("uires")), "uidef:xml_init");
    picture_ = std::make_unique<widgets::CoordButtonImage>(app_, nullptr);
    picture_->LoadCoordinates(QString::fromStdString(SourcePath("uires/keyboard/keyboard.xml")));
    library_.Load(dir_.File("macro.xml"));
    library_.groups = {MacroGroup{L"Group 0", {{65, StepState::Down, 30, L"A"}, {65, StepState::Up, 20, L"A"}, {66, StepState::Down, 10, L"B"}}},
                       MacroGroup{L"Group 1", {}}};
    config_.functionKeys = {{L"Calculator", L"/usr/bin/calc", L"", 10001}};
    config_.combinations = {{L"Copy", {{17, 0}, {67, 0}}}};
  }
  ~MacroEditor() override { dlg_.reset(); }

  // Builds the editor for F5; `run` sets it up and shows it as its modal run
  // would. `current` is F5's assignment, when it has one.
  void Open(bool run = true, std::optional<KeyRecord> current = std::nullopt) {
    dlg_ = std::make_unique<MacroRecordDlg>(app_, nullptr, library_, config_, picture_.get(),
                                            MacroRecordDlg::SelectedKeys{{vk::F5, L"F5"}}, [this] { return now_; });
    dlg_->SetCurrentAssignment(std::move(current));
    ASSERT_TRUE(dlg_->CreateFromLayout("LAYOUT:macro"));
    if (!run) return;
    dlg_->SendInitDialog();
    dlg_->show();
  }
  template <class T>
  T* Get(const char* name) {
    return dlg_->FindChildByName2<T>(name);
  }
  void Click(const char* name) {
    if (!test::ClickByName(dlg_.get(), name)) ADD_FAILURE() << "no widget " << name;
  }
  // Types into an edit as the user would, replacing its text.
  void Type(const char* name, const char* text) {
    QLineEdit* edit = Get<ui::SEdit>(name)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // A key event as the hook hands it to the editor: `id` is the key's id on
  // the picture (0x100 for an extended key). Returns whether it was consumed.
  int Feed(uint32_t message, uint32_t id, int32_t at = -1) {
    if (at >= 0) now_ = at;
    platform::KBDLLHOOKSTRUCT event{};
    event.vkCode = id & 0xFF;
    event.flags = (id & vk::kExtended) != 0 ? platform::kLlkhfExtended : 0;
    int code = 0;
    return dlg_->OnHookEvent(&code, &message, &event);
  }
  // The line the editor shows, as shown in the active language; empty when hidden.
  QString Hint() {
    auto* hint = Get<ui::SWindow>("text_editor_hint");
    return hint != nullptr && hint->isVisible() ? hint->GetDisplayText() : QString();
  }
  // The message box that is up, if any.
  static ui::SMessageBoxDlg* MessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<ui::SMessageBoxDlg*>(w);
      if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
  }
  // macro.xml as last written; empty when never.
  std::string Saved() const { return std::filesystem::exists(dir_.File("macro.xml")) ? dir_.Read("macro.xml") : ""; }
  int Steps() const { return dlg_->stepAdapter().getCount(); }

  TempDir dir_;
  ui::UiApp app_;
  std::unique_ptr<widgets::CoordButtonImage> picture_;
  MacroLibrary library_;
  DeviceConfig config_;
  int32_t now_ = 1000;
  std::unique_ptr<MacroRecordDlg> dlg_;
};

}  // namespace keyloom::test
