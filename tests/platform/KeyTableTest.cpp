#include "platform/KeyTable.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <ostream>
#include <set>

#include "platform/VirtualKeys.h"

namespace keyloom::platform::linux_input {
namespace {

struct KeyCase {
  const char* name;
  int evdev;
  uint32_t vk;
  uint32_t scan;
  bool extended;
};
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

// What a low-level hook reports for these keys (NumLock on).
const KeyCase kHookCases[] = {
    {"Letter_A", KEY_A, vk::A, 0x1E, false},
    {"Digit_0", KEY_0, vk::Digit0, 0x0B, false},
    {"Semicolon", KEY_SEMICOLON, vk::Semicolon, 0x27, false},
    {"F10", KEY_F10, vk::F10, 0x44, false},
    {"F24", KEY_F24, vk::F24, 0x76, false},
    {"LeftShift_IsSided", KEY_LEFTSHIFT, vk::LeftShift, 0x2A, false},
    {"RightShift_IsNotExtended", KEY_RIGHTSHIFT, vk::RightShift, 0x36, false},
    {"RightCtrl_IsExtended", KEY_RIGHTCTRL, vk::RightCtrl, 0x1D, true},
    {"RightAlt_IsExtended", KEY_RIGHTALT, vk::RightAlt, 0x38, true},
    {"LeftWin_IsExtended", KEY_LEFTMETA, vk::LeftWin, 0x5B, true},
    {"Insert_IsExtended", KEY_INSERT, vk::Insert, 0x52, true},
    {"ArrowUp_IsExtended", KEY_UP, vk::Up, 0x48, true},
    {"KeypadEnter_IsExtendedReturn", KEY_KPENTER, vk::Enter, 0x1C, true},
    {"KeypadDivide_IsExtended", KEY_KPSLASH, vk::PadDivide, 0x35, true},
    {"KeypadSeven", KEY_KP7, vk::Pad7, 0x47, false},
    {"NumLock_IsExtended", KEY_NUMLOCK, vk::NumLock, 0x45, true},
    {"Pause_IsNotExtended", KEY_PAUSE, vk::Pause, 0x45, false},
    {"PrintScreen_IsExtended", KEY_SYSRQ, vk::PrintScreen, 0x37, true},
    {"VolumeUp", KEY_VOLUMEUP, vk::VolumeUp, 0x30, true},
    {"PlayPause", KEY_PLAYPAUSE, vk::MediaPlayPause, 0x22, true},
    {"LaunchApp2_IsCalculator", KEY_CALC, vk::LaunchApp2, 0x21, true},
    {"BrowserBack", KEY_BACK, vk::BrowserBack, 0x6A, true},
};

class KeyTableHookTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableHookTest, EvdevKey_ReportsWindowsCodes) {
  const KeyCase& c = GetParam();
  const KeyRow* row = FindKeyByEvdev(c.evdev);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->vk, c.vk);
  EXPECT_EQ(row->scan, c.scan);
  EXPECT_EQ(row->extended, c.extended);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableHookTest, testing::ValuesIn(kHookCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct InjectCase {
  const char* name;
  uint32_t vk;
  bool extended;
  int evdev;
};
std::ostream& operator<<(std::ostream& os, const InjectCase& c) { return os << c.name; }

const InjectCase kInjectCases[] = {
    {"GenericShift_PressesLeftShift", vk::Shift, false, KEY_LEFTSHIFT},
    {"GenericCtrl_PressesLeftCtrl", vk::Ctrl, false, KEY_LEFTCTRL},
    {"ExtendedCtrl_PressesRightCtrl", vk::Ctrl, true, KEY_RIGHTCTRL},
    {"ExtendedAlt_PressesRightAlt", vk::Alt, true, KEY_RIGHTALT},
    {"Return_PressesMainEnter", vk::Enter, false, KEY_ENTER},
    {"ExtendedReturn_PressesKeypadEnter", vk::Enter, true, KEY_KPENTER},
    {"LeftWin_WithExtendedFlag", vk::LeftWin, true, KEY_LEFTMETA},
    {"Home_WithoutExtendedFlag_IsStillHome", vk::Home, false, KEY_HOME},
    {"VolumeMute", vk::VolumeMute, false, KEY_MUTE},
    {"MediaNext", vk::MediaNextTrack, false, KEY_NEXTSONG},
    {"LaunchMail", vk::LaunchMail, false, KEY_MAIL},
    {"F13", vk::F13, false, KEY_F13},
    {"UnknownCode_SendsNothing", 0xFF, false, 0},
    {"CodeAboveByte_SendsNothing", vk::A | vk::kExtended, false, 0},
};

class KeyTableInjectTest : public testing::TestWithParam<InjectCase> {};

TEST_P(KeyTableInjectTest, VirtualKey_PressesEvdevKey) {
  const InjectCase& c = GetParam();
  EXPECT_EQ(EvdevFromVirtualKey(c.vk, c.extended), c.evdev);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableInjectTest, testing::ValuesIn(kInjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTableTest, EveryInjectableKey_ComesBackAsTheSameVirtualKey) {
  int count = 0;
  const KeyRow* rows = KeyRows(&count);
  for (int i = 0; i < count; ++i) {
    const KeyRow& row = rows[i];
    if (row.vk == vk::Shift || row.vk == vk::Ctrl || row.vk == vk::Alt) continue;  // hook reports sided codes
    const int evdev = EvdevFromVirtualKey(row.vk, row.extended);
    const KeyRow* back = FindKeyByEvdev(evdev);
    ASSERT_NE(back, nullptr) << "vk 0x" << std::hex << int(row.vk);
    EXPECT_EQ(back->vk, row.vk) << "vk 0x" << std::hex << int(row.vk);
  }
}

TEST(KeyTableTest, NeededKeyGroups_AreAllMapped) {
  std::set<uint32_t> needed;
  for (uint32_t key = vk::A; key <= vk::Z; ++key) needed.insert(key);
  for (uint32_t key = vk::Digit0; key <= vk::Digit9; ++key) needed.insert(key);
  for (uint32_t key = vk::F1; key <= vk::F24; ++key) needed.insert(key);
  for (uint32_t key = vk::Pad0; key <= vk::PadDivide; ++key) needed.insert(key);
  for (uint32_t key = vk::LeftShift; key <= vk::LaunchApp2; ++key) needed.insert(key);  // modifiers, browser, media, launch
  for (uint32_t key : {vk::LeftWin, vk::RightWin, vk::Menu, vk::Semicolon, vk::Equals, vk::Comma, vk::Minus,
                       vk::Period, vk::Slash, vk::Grave, vk::LeftBracket, vk::Backslash, vk::RightBracket,
                       vk::Apostrophe, vk::PageUp, vk::PageDown, vk::End, vk::Home, vk::Left, vk::Up, vk::Right,
                       vk::Down, vk::Insert, vk::Delete}) {
    needed.insert(key);
  }
  for (uint32_t key : needed) {
    EXPECT_NE(EvdevFromVirtualKey(key, false), 0) << "vk 0x" << std::hex << key;
    EXPECT_NE(MapVirtualKeyToScanCode(key), 0u) << "vk 0x" << std::hex << key;
  }
}

TEST(KeyTableTest, MapVirtualKey_GivesLeftScanCodesForGenericModifiers) {
  EXPECT_EQ(MapVirtualKeyToScanCode(vk::Shift), 0x2Au);
  EXPECT_EQ(MapVirtualKeyToScanCode(vk::Ctrl), 0x1Du);
  EXPECT_EQ(MapVirtualKeyToScanCode(vk::Alt), 0x38u);
  EXPECT_EQ(MapVirtualKeyToScanCode(vk::Enter), 0x1Cu);
  EXPECT_EQ(MapVirtualKeyToScanCode(0xFF), 0u);
  EXPECT_EQ(MapVirtualKeyToScanCode(0x1041), 0u);
}

TEST(KeyTableTest, KeypadWithNumLockOff_ReportsNavigationKeysNotExtended) {
  const KeyRow* seven = FindKeypadNavigationByEvdev(KEY_KP7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->vk, vk::Home);
  EXPECT_FALSE(seven->extended);
  EXPECT_EQ(FindKeypadNavigationByEvdev(KEY_KP5)->vk, vk::Clear);
  EXPECT_EQ(FindKeypadNavigationByEvdev(KEY_KPPLUS), nullptr);
}

}  // namespace
}  // namespace keyloom::platform::linux_input
