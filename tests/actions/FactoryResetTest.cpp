#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "actions/FactoryReset.h"
#include "device/HidDevice.h"
#include "platform/VirtualKeys.h"
#include "platform/virtual/VirtualHidPlatform.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "protocol/KeyboardReports.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

using namespace std::chrono_literals;
using platform::VirtualKeyboard;

// A user's files with settings of their own, and the keyboard connected
// through the device thread, as the main window has them.
class FactoryResetTest : public ::testing::Test {
 protected:
  FactoryResetTest() {
    keyboard.SetReplugOnFactoryReset(false);
    records.Load(dir.Write("record.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root/>\n"));
    records.records = {KeyRecord{vk::F5, RecordType::SingleKey, 0, 0, L"F5", L"B", {{'B', StepState::Down, 0, L"B"}}}};
    records.Save();
    library.Load(dir.File("macro.xml"));
    library.groups = {MacroGroup{L"Mine", {{'A', StepState::Down, 30, L"A"}}}};
    library.type = RecordType::Combination;
    library.repeat = 9;
    library.delay = 250;
    library.mode = DelayMode::Zero;
    library.group = 4;
    effects.Load(dir.File("ledeffect.xml"));
    effects.SetCurrent(7);
    sideLight.Load(dir.File("sidemodel.xml"));
    sideLight.SetCurrent(4);
    commands.Connect({VirtualKeyboard::kVendorId, VirtualKeyboard::kProductId, VirtualKeyboard::kCommandInterface,
                      VirtualKeyboard::kCommandCollection});
    EXPECT_TRUE(commands.WaitUntilIdle(2s));
  }

  // The reports the keyboard took, one line each: "set-feature 07 ff ff …".
  std::vector<std::string> KeyboardLog() const {
    std::vector<std::string> lines;
    std::ifstream in(dir.File("keyboard.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }

  test::TempDir dir;
  VirtualKeyboard keyboard{dir.File("keyboard.log")};
  platform::VirtualHidPlatform hid{keyboard};
  HidDevice device{hid};
  CommandPacer pacer;
  DeviceCommandThread commands{device, pacer, nullptr};
  MacroLibrary library;
  KeyRecordList records;
  LightingEffectSettings effects;
  SideLightSettings sideLight;
  FactoryReset reset{{library, records, effects, sideLight}, commands};
};

TEST_F(FactoryResetTest, EverySettingGoesBackButTheMacrosStay) {
  reset.Run(nullptr);
  EXPECT_TRUE(records.records.empty());
  EXPECT_EQ(dir.Read("record.xml").find("code="), std::string::npos);
  EXPECT_EQ(effects.GetCurrent(), LightingEffectSettings().GetCurrent());
  EXPECT_EQ(sideLight.GetCurrent(), SideLightSettings().GetCurrent());
  LightingEffectSettings reread;
  ASSERT_TRUE(reread.Load(dir.File("ledeffect.xml")));
  EXPECT_EQ(reread.GetCurrent(), LightingEffectSettings().GetCurrent());
  EXPECT_EQ(library.type, RecordType::Macro);
  EXPECT_EQ(library.repeat, 1);
  EXPECT_EQ(library.delay, 10);
  EXPECT_EQ(library.mode, DelayMode::Measured);
  EXPECT_EQ(library.group, 0);
  ASSERT_EQ(library.groups.size(), 1u);
  EXPECT_EQ(library.groups[0].name, L"Mine");
}

TEST_F(FactoryResetTest, TheKeyboardIsToldLastAfterTheLightingTheWindowSent) {
  const size_t before = KeyboardLog().size();
  reset.Run([&] { commands.SendUnpaced(LightingEffectReport(-1, *effects.GetEntry(effects.GetCurrent()))); });
  ASSERT_TRUE(commands.WaitUntilIdle(4s));
  const std::vector<std::string> log = KeyboardLog();
  ASSERT_EQ(log.size(), before + 2);
  EXPECT_EQ(log[before].rfind("set-feature 07 ff ff", 0), 0u) << log[before];
  EXPECT_EQ(log[before + 1], "write 07 f0 aa 00 00 00 00 00");
  EXPECT_EQ(keyboard.State().factoryResets, 1);
}

TEST_F(FactoryResetTest, IsPendingFromTheResetUntilTheKeyboardComesBack) {
  EXPECT_FALSE(reset.Pending());
  reset.Run(nullptr);
  EXPECT_TRUE(reset.Pending());
  reset.KeyboardCameBack();
  EXPECT_FALSE(reset.Pending());
}

}  // namespace
}  // namespace keyloom
