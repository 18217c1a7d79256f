// Another profile comes into force in the window: its assignments are marked
// on the picture, its lighting is shown and sent to the keyboard once, and
// the default profile's files stay as they were.
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>

#include "platform/VirtualKeys.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/toolkit/SComboBox.h"
#include "widgets/CoordButtonImage.h"

namespace keyloom {
namespace {

class ProfileWindow : public test::MainWindowFixture {
 protected:
  // The keys marked on the picture.
  std::vector<int32_t> Marked() {
    std::vector<int32_t> marked;
    for (const widgets::CoordButton& key : Get<widgets::CoordButtonImage>("img_keyboard")->buttons()) {
      if (key.checked != 0) marked.push_back(key.id);
    }
    return marked;
  }
  ProfileFiles In(const std::string& folder) {
    const std::string at = folder.empty() ? "" : folder + "/";
    return {dir_.File(at + "record.xml"), dir_.File(at + "ledeffect.xml"), dir_.File(at + "sidemodel.xml")};
  }
  // Set-up's reports, the start-up effect two seconds later included, are
  // not what is looked at.
  void CreateAndSettle() {
    Create();
    QElapsedTimer clock;
    clock.start();
    while (Reports().size() < 5 && clock.elapsed() < 5000) QTest::qWait(20);
    Settle();
    ClearLog();
  }
};

TEST_F(ProfileWindow, TheProfilesAssignmentsAreMarkedAndItsLightingShownAndSentOnce) {
  // The default profile: F5 sends B; effect 9 and side mode 5 with values of their own.
  KeyRecord f5;
  f5.code = vk::F5;
  f5.type = RecordType::SingleKey;
  f5.steps = {{'B', StepState::Down, 0, {}}};
  records_.records.push_back(f5);
  ASSERT_TRUE(records_.Save());
  EffectEntry& nine = *effects_.GetEntry(9);
  nine.brightness = 3;
  nine.speed = 2;
  nine.direction = 0;
  nine.selection = 1;
  ASSERT_TRUE(effects_.SetCurrent(9));
  side_.GetEntry(5)->byte0 = 0x7A;
  ASSERT_TRUE(side_.SetCurrent(5));
  // Profile 1: F6 sends C; no lighting of its own yet.
  std::filesystem::create_directories(dir_.path() / "profiles" / "1");
  dir_.Write("profiles/1/record.xml",
             "<?xml version=\"1.0\"?>\n<record code=\"117\" type=\"1\" repeat=\"0\" name=\"F6\" group=\"\" mode=\"0\">"
             "<item code=\"67\" state=\"0\" delay=\"0\" name=\"\"/></record>\n");
  CreateAndSettle();
  EXPECT_EQ(Marked(), std::vector<int32_t>{vk::F5});
  const std::string defaultFiles = dir_.Read("record.xml") + dir_.Read("ledeffect.xml") + dir_.Read("sidemodel.xml");

  dlg_->SwitchProfile(In("profiles/1"));
  Settle();
  // A new profile's lighting is the factory one.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"set-feature 07 ff ff 14 05 01 00 00",
                                                 "set-feature 07 ff ff 20 00 00 40 00"}));
  EXPECT_EQ(Get<ui::SComboBox>("cbx_color_effect")->GetCurSel(), 20);
  EXPECT_EQ(Get<ui::SComboBox>("cbx_side_color_effect")->GetCurSel(), 0);
  EXPECT_EQ(Marked(), std::vector<int32_t>{vk::F6});
  EXPECT_TRUE(std::filesystem::exists(dir_.File("profiles/1/ledeffect.xml")));

  ClearLog();
  dlg_->SwitchProfile(In(""));
  Settle();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"set-feature 07 ff ff 09 03 02 00 00",
                                                 "set-feature 07 ff ff 20 00 00 75 00"}));
  EXPECT_EQ(Get<ui::SComboBox>("cbx_color_effect")->GetCurSel(), 9);
  EXPECT_EQ(Get<ui::SComboBox>("cbx_side_color_effect")->GetCurSel(), 5);
  EXPECT_EQ(Marked(), std::vector<int32_t>{vk::F5});
  EXPECT_EQ(dir_.Read("record.xml") + dir_.Read("ledeffect.xml") + dir_.Read("sidemodel.xml"), defaultFiles);
}

}  // namespace
}  // namespace keyloom
