// Requests from the command line reach the running keyloom's window: each
// change is made by the lighting panel as if the user made it, so the
// controls show it, the file holds it and the keyboard gets it, once.
#include "app/RemoteControl.h"

#include <QSlider>
#include <QThread>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "app/StatusReport.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/SSliderBar.h"
#include "ui/toolkit/STabCtrl.h"

namespace keyloom {
namespace {

class RemoteControlTest : public test::MainWindowFixture {
 protected:
  RemoteControlTest() {
    Create();
    Settle();
    // Past the lighting commands' pacing: a command made now goes out at
    // once instead of replacing one still waiting, so every send shows.
    QThread::msleep(150);
    ClearLog();
    control_.SetWindow(dlg_.get());
  }
  QByteArray Ask(const char* request) {
    const std::optional<QByteArray> answer = control_.Answer(request);
    Settle();
    return answer.value_or("(none)");
  }
  std::string FileText(const char* name) const {
    std::ifstream in(dir_.File(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Slider(const char* name) { return Get<ui::SSliderBar>(name)->GetValue(); }

  RemoteControl control_;
};

struct EffectCase {
  const char* request;
  const char* report;  // the one report the keyboard gets
  int page;            // the tab page the panel shows
  const char* brightnessSlider;
  int brightness;
  EffectEntry saved;  // entry `effect` as the file holds it
};
std::ostream& operator<<(std::ostream& os, const EffectCase& c) { return os << c.request; }

class EffectRequest : public RemoteControlTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(EffectRequest, IsMadeByThePanelAndSentOnce) {
  const EffectCase& c = GetParam();
  EXPECT_EQ(Ask(c.request), "ok");
  EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
  const int effect = std::stoi(std::string(c.request).substr(7));
  EXPECT_EQ(Get<ui::SComboBox>("cbx_color_effect")->GetCurSel(), effect);
  EXPECT_EQ(Get<ui::STabCtrl>("tab_color_effect")->GetCurSel(), c.page);
  EXPECT_EQ(Slider(c.brightnessSlider), c.brightness);
  LightingEffectSettings fromFile;
  fromFile.Load(dir_.File("ledeffect.xml"));
  EXPECT_EQ(fromFile.GetCurrent(), effect);
  EXPECT_EQ(SavedEffect(effect), c.saved);
}

// Factory entries: brightness 5, speed 1, direction 0, selection 1.
INSTANTIATE_TEST_SUITE_P(Table, EffectRequest, testing::Values(
    // Page 1 stores its page, and the selection 0 it always stores.
    EffectCase{"effect 9 brightness=3", "set-feature 07 ff ff 09 03 01 00 00", 1, "bar_const_brightness_1", 3,
               EffectEntry{3, 1, 0, 0}},
    EffectCase{"effect 5 brightness=2 speed=0 direction=1", "set-feature 07 ff ff 05 02 00 00 01", 0,
               "bar_const_brightness_0", 2, EffectEntry{2, 0, 1, 1}},
    EffectCase{"effect 21 brightness=0", "set-feature 07 ff ff 15 00 01 00 00", 2, "bar_const_brightness_2", 0,
               EffectEntry{0, 1, 0, 0}},
    // Only the effect: chosen as in the box, the stored values untouched.
    EffectCase{"effect 12", "set-feature 07 ff ff 0c 05 01 00 00", 1, "bar_const_brightness_1", 5,
               EffectEntry{5, 1, 0, 1}}));

TEST_F(RemoteControlTest, TheCurrentEffectAgainIsStillSentOnce) {
  ASSERT_EQ(Ask("effect 9"), "ok");
  ClearLog();
  EXPECT_EQ(Ask("effect 9 speed=2"), "ok");
  EXPECT_EQ(Reports(), std::vector<std::string>{"set-feature 07 ff ff 09 05 02 00 00"});
  EXPECT_EQ(Slider("bar_general_speed_1"), 2);
}

// What the window already shows is no change: the window would send
// nothing for it, so neither does the request, and no file is written.
TEST_F(RemoteControlTest, ARequestForWhatTheWindowShowsSendsAndSavesNothing) {
  ASSERT_EQ(Ask("effect 6 brightness=3 speed=2 direction=1"), "ok");
  ASSERT_EQ(Ask("side 5 level=2"), "ok");
  ClearLog();
  const std::string effects = FileText("ledeffect.xml");
  const std::string side = FileText("sidemodel.xml");
  for (const char* request : {"effect 6", "effect 6 brightness=3", "effect 6 speed=2 direction=1",
                              "effect 6 brightness=3 speed=2 direction=1", "side 5", "side 5 level=2"}) {
    EXPECT_EQ(Ask(request), "ok") << request;
    EXPECT_TRUE(Reports().empty()) << request;
  }
  EXPECT_EQ(FileText("ledeffect.xml"), effects);
  EXPECT_EQ(FileText("sidemodel.xml"), side);
  // One value that differs is a change again, sent once.
  EXPECT_EQ(Ask("effect 6 brightness=3 direction=0"), "ok");
  EXPECT_EQ(Reports(), std::vector<std::string>{"set-feature 07 ff ff 06 03 02 00 00"});
}

TEST_F(RemoteControlTest, ASideRequestSetsModeAndLevelAndSendsThemOnce) {
  EXPECT_EQ(Ask("side 4 level=3"), "ok");
  EXPECT_EQ(Reports(), std::vector<std::string>{"set-feature 07 ff ff 20 00 00 34 00"});
  EXPECT_EQ(Get<ui::SComboBox>("cbx_side_color_effect")->GetCurSel(), 4);
  EXPECT_EQ(Slider("bar_side_brightness"), 3);
  SideLightSettings fromFile;
  fromFile.Load(dir_.File("sidemodel.xml"));
  EXPECT_EQ(fromFile.GetCurrent(), 4);
  EXPECT_EQ(fromFile.GetEntry(4)->Level(), 3);
}

TEST_F(RemoteControlTest, ABadRequestChangesNothingAndSendsNothing) {
  const std::string effects = FileText("ledeffect.xml");
  const std::string side = FileText("sidemodel.xml");
  for (const char* request : {"effect 22", "effect 0 speed=1", "effect 5 brightness=9", "side 12", "side 1 level=8",
                              "effect", "status please"}) {
    EXPECT_EQ(Ask(request), "bad") << request;
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(FileText("ledeffect.xml"), effects);
  EXPECT_EQ(FileText("sidemodel.xml"), side);
  EXPECT_EQ(Ask("dance"), "(none)");  // not a verb of this class: the socket answers "unknown"
}

TEST_F(RemoteControlTest, StatusTellsTheKeyboardTheFirmwareTheWindowAndTheLighting) {
  ASSERT_EQ(Ask("effect 5 brightness=2 direction=1"), "ok");
  ASSERT_EQ(Ask("side 7 level=6"), "ok");
  const std::optional<StatusReport> status = ParseStatus(Ask("status"));
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->connected);
  EXPECT_EQ(status->firmware, dlg_->firmwareVersion());
  EXPECT_EQ(status->effect, 5);
  EXPECT_EQ(status->effectValues, (StatusReport::EffectValues{2, 1, 1, 1}));
  EXPECT_EQ(status->sideMode, 7);
  EXPECT_EQ(status->sideLevel, 6);
  EXPECT_EQ(status->windowShown, dlg_->isVisible());
}

TEST_F(RemoteControlTest, HideTakesTheWindowAwayAndQuitClosesItAsExitDoes) {
  dlg_->show();
  Settle();
  const QByteArray hidden = Ask("hide");
  EXPECT_TRUE(hidden == "hidden" || hidden == "minimised") << hidden.toStdString();
  EXPECT_TRUE(!dlg_->isVisible() || dlg_->isMinimized());
  EXPECT_FALSE(ParseStatus(Ask("status"))->windowShown);
  EXPECT_EQ(Ask("quit"), "ok");
  EXPECT_EQ(ended_, 1);
}

TEST(RemoteControl, UntilTheWindowExistsEveryRequestIsBusy) {
  RemoteControl control;
  for (const char* request : {"effect 1", "side 1", "hide", "quit", "status", "effect 99"}) {
    EXPECT_EQ(control.Answer(request), QByteArray("busy")) << request;
  }
  EXPECT_EQ(control.Answer("raise"), std::nullopt);
}

}  // namespace
}  // namespace keyloom
