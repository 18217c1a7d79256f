// The lighting panel: every change the user makes is stored, saved and sent;
// what the program loads into the controls is neither.
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string_view>

#include "platform/AtomicFileWriter.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/SSliderBar.h"
#include "ui/toolkit/STabCtrl.h"

namespace keyloom {
namespace {

class LightingPanelTest : public test::MainWindowFixture {
 protected:
  LightingPanelTest() {
    Create();
    Settle();
    ClearLog();
  }
  // The user picks an item of a combo box.
  void Choose(const char* box, int index) {
    Get<ui::SComboBox>(box)->combo()->setCurrentIndex(index);
    Settle();
  }
  // The user moves a slider.
  void Move(const char* slider, int value) {
    Get<ui::SSliderBar>(slider)->slider()->setValue(value);
    Settle();
  }
};

struct PageCase {
  int effect;
  int page;
};

class EffectPage : public LightingPanelTest, public testing::WithParamInterface<PageCase> {};

TEST_P(EffectPage, ChoosingAnEffectShowsItsPageStoresItAndSendsIt) {
  Choose("cbx_color_effect", GetParam().effect);
  EXPECT_EQ(Get<ui::STabCtrl>("tab_color_effect")->GetCurSel(), GetParam().page);
  EXPECT_EQ(effects_.GetCurrent(), GetParam().effect);
  LightingEffectSettings fromFile;
  fromFile.Load(dir_.File("ledeffect.xml"));
  EXPECT_EQ(fromFile.GetCurrent(), GetParam().effect);
  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  char effect[3];
  std::snprintf(effect, sizeof effect, "%02x", GetParam().effect);
  EXPECT_EQ(reports[0].substr(0, 23), std::string("set-feature 07 ff ff ") + effect);
}

INSTANTIATE_TEST_SUITE_P(Table, EffectPage, testing::Values(
    PageCase{5, 0}, PageCase{4, 0}, PageCase{7, 0}, PageCase{12, 1}, PageCase{2, 1}, PageCase{13, 1},
    PageCase{21, 2}, PageCase{0, 2}, PageCase{1, 2}));

TEST_F(LightingPanelTest, BrightnessOnAPageSharedByEffectsStoresAndSendsTheChosenEffect) {
  Choose("cbx_color_effect", 9);
  ClearLog();
  Get<ui::SSliderBar>("bar_general_speed_1")->SetValue(2);  // a program's change: nothing happens
  EXPECT_TRUE(Reports().empty());
  Move("bar_const_brightness_1", 3);
  const EffectEntry saved = SavedEffect(9);
  EXPECT_EQ(saved.brightness, 3);
  EXPECT_EQ(saved.speed, 2);
  EXPECT_EQ(saved.selection, 0);
  EXPECT_EQ(Reports(), std::vector<std::string>{"set-feature 07 ff ff 09 03 02 00 00"});
}

// Counts the saves of each file, writing them as the system's writer does.
class CountingWriter : public platform::IAtomicFileWriter {
 public:
  bool Write(const std::string& path, std::string_view bytes) override {
    ++writes[std::filesystem::path(path).filename().string()];
    return system_->Write(path, bytes);
  }
  std::map<std::string, int> writes;

 private:
  std::unique_ptr<platform::IAtomicFileWriter> system_ = platform::MakeAtomicFileWriter();
};

TEST_F(LightingPanelTest, EachSliderStepOfTheCurrentEffectSavesTheFileOnce) {
  Choose("cbx_color_effect", 9);
  ClearLog();
  CountingWriter writer;
  effects_.SetFileWriter(&writer);
  Move("bar_const_brightness_1", 3);
  Move("bar_const_brightness_1", 4);
  effects_.SetFileWriter(nullptr);
  EXPECT_EQ(writer.writes["ledeffect.xml"], 2);
  LightingEffectSettings fromFile;
  fromFile.Load(dir_.File("ledeffect.xml"));
  EXPECT_EQ(fromFile.GetCurrent(), 9);
  EXPECT_EQ(SavedEffect(9).brightness, 4);
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(LightingPanelTest, DirectionRadiosStoreTheirIndexOrNoDirectionWhenNoneIsChecked) {
  Choose("cbx_color_effect", 6);
  ClearLog();
  Click("radio_direction_right_0");
  Settle();
  EXPECT_EQ(SavedEffect(6).direction, 1);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].substr(0, 23), "set-feature 07 ff ff 06");
  EXPECT_EQ(Reports()[0].substr(Reports()[0].size() - 2), "01");
  Get<ui::SRadioBox>("radio_direction_right_0")->SetCheck(false);
  Move("bar_general_speed_0", 0);  // it showed the stored speed 1
  EXPECT_EQ(SavedEffect(6).direction, 255);
  EXPECT_EQ(SavedEffect(6).speed, 0);
}

TEST_F(LightingPanelTest, LoadingAnEffectShowsItsStoredDirection) {
  effects_.GetEntry(5)->direction = 1;
  effects_.SetCurrent(5);
  dlg_->lightingPanel().LoadEffect(true);
  Settle();
  EXPECT_TRUE(Get<ui::SRadioBox>("radio_direction_right_0")->IsChecked());
  EXPECT_FALSE(Get<ui::SRadioBox>("radio_direction_left_0")->IsChecked());
}

struct SideCase {
  int mode;
  const char* caption;
};

class SideCaption : public LightingPanelTest, public testing::WithParamInterface<SideCase> {};

TEST_P(SideCaption, TheSliderIsCalledSpeedForTheMovingModesAndBrightnessForTheOthers) {
  Choose("cbx_side_color_effect", GetParam().mode);
  EXPECT_EQ(Get<ui::SWindow>("text_side_brightness")->GetWindowText(), GetParam().caption);
  EXPECT_EQ(side_.GetCurrent(), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Table, SideCaption, testing::Values(
    SideCase{0, "Speed"}, SideCase{2, "Speed"}, SideCase{3, "Brightness"}, SideCase{11, "Brightness"}));

TEST_F(LightingPanelTest, TheSideLevelKeepsTheLowBitsOfItsByte) {
  side_.GetEntry(5)->byte0 = 0x7A;
  Choose("cbx_side_color_effect", 5);
  EXPECT_EQ(Get<ui::SSliderBar>("bar_side_brightness")->GetValue(), 7);
  ClearLog();
  Move("bar_side_brightness", 3);
  EXPECT_EQ(side_.GetEntry(5)->byte0, 0x3A);
  EXPECT_EQ(Reports(), std::vector<std::string>{"set-feature 07 ff ff 20 00 00 35 00"});
}

TEST_F(LightingPanelTest, LoadingWhatTheBoxesAlreadyShowSendsNothing) {
  dlg_->lightingPanel().LoadEffect(true);
  dlg_->lightingPanel().LoadSide(true);
  Settle();
  EXPECT_TRUE(Reports().empty());
}

// A stored effect 22 (the file allows it) shows page 3, whose controls have
// no record behind them: they are disabled, and neither a click nor a drag
// on them stores or sends anything.
class InertOptionPage : public test::MainWindowFixture {
 protected:
  InertOptionPage() {
    effects_.SetCurrent(22);
    Create();
    Settle();
    ClearLog();
  }
  // The user clicks the slider's groove near its right or left end.
  void ClickSlider(const char* name, bool right) {
    QSlider* slider = Get<ui::SSliderBar>(name)->slider();
    const int x = right ? slider->width() - 3 : 3;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
    Settle();
  }
};

TEST_F(InertOptionPage, ItsControlsAreDisabledAndClickingThemChangesNoByteAndSendsNothing) {
  ASSERT_EQ(Get<ui::STabCtrl>("tab_color_effect")->GetCurSel(), LightingPanel::kOptionPage);
  const std::string before = dir_.Read("ledeffect.xml");
  ASSERT_NE(before.find("sel=\"22\""), std::string::npos);
  for (const char* name : {"radio_loader_left_3", "radio_loader_center_3", "radio_loader_right_3",
                           "bar_general_speed_3", "bar_const_brightness_3"}) {
    ui::SWindow* control = Get<ui::SWindow>(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->isEnabled()) << name;
  }
  for (const char* radio : {"radio_loader_left_3", "radio_loader_center_3", "radio_loader_right_3"}) {
    Click(radio);
    Settle();
    EXPECT_FALSE(Get<ui::SRadioBox>(radio)->IsChecked()) << radio;
  }
  for (const char* slider : {"bar_general_speed_3", "bar_const_brightness_3"}) {
    const int value = Get<ui::SSliderBar>(slider)->GetValue();
    ClickSlider(slider, true);
    ClickSlider(slider, false);
    EXPECT_EQ(Get<ui::SSliderBar>(slider)->GetValue(), value) << slider;
  }
  EXPECT_EQ(dir_.Read("ledeffect.xml"), before);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(effects_.GetCurrent(), 22);
}

TEST_F(InertOptionPage, ItsControlsStoreNothingEvenWhenTheirNotificationsArrive) {
  // Whatever reaches the panel from a page without a record (a control a
  // skin enables again) leaves the stored effect alone.
  const std::string before = dir_.Read("ledeffect.xml");
  Get<ui::STabCtrl>("tab_color_effect")->GetPage(LightingPanel::kOptionPage)->setEnabled(true);
  Click("radio_loader_center_3");
  ClickSlider("bar_const_brightness_3", false);
  EXPECT_EQ(dir_.Read("ledeffect.xml"), before);
  EXPECT_TRUE(Reports().empty());
  LightingEffectSettings nextStart;
  nextStart.Load(dir_.File("ledeffect.xml"));
  EXPECT_EQ(nextStart.GetCurrent(), 22);
}

}  // namespace
}  // namespace keyloom
