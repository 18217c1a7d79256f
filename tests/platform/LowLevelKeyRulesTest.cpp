#include "platform/LowLevelKeyRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

namespace keyloom::platform {
namespace {

struct Input {
  int32_t code;  // virtual-key code, +0x100 for the extended variant
  bool down;
};

// One record as text: message, vk, scan, flags. "SYSDOWN A4 38 alt".
std::string Format(const LowLevelKey& key) {
  const char* message = key.message == kWmKeyDown      ? "DOWN"
                        : key.message == kWmKeyUp      ? "UP"
                        : key.message == kWmSysKeyDown ? "SYSDOWN"
                        : key.message == kWmSysKeyUp   ? "SYSUP"
                                                       : "?";
  char text[64];
  std::snprintf(text, sizeof text, "%s %02X %02X", message, key.event.vkCode, key.event.scanCode);
  std::string out = text;
  if (key.event.flags & kLlkhfExtended) out += " ext";
  if (key.event.flags & kLlkhfAltDown) out += " alt";
  if (key.event.flags & kLlkhfUp) out += " up";
  return out;
}

struct RuleCase {
  const char* name;
  std::vector<Input> inputs;
  bool numLock;
  std::vector<std::string> expected;
};
std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

constexpr bool D = true;
constexpr bool U = false;

const RuleCase kCases[] = {
    {"PlainKey_IsKeyDownAndUp", {{vk::A, D}, {vk::A, U}}, true, {"DOWN 41 1E", "UP 41 1E up"}},
    {"AutoRepeat_IsAnotherKeyDown", {{vk::A, D}, {vk::A, D}, {vk::A, D}, {vk::A, U}}, true,
     {"DOWN 41 1E", "DOWN 41 1E", "DOWN 41 1E", "UP 41 1E up"}},
    {"ExtendedKey_CarriesExtendedFlag", {{vk::Right | vk::kExtended, D}, {vk::Right | vk::kExtended, U}}, true, {"DOWN 27 4D ext", "UP 27 4D ext up"}},
    {"NavigationKeyWithoutExtendedBit_IsStillTheExtendedKey", {{vk::Up, D}}, true, {"DOWN 26 48 ext"}},
    {"GenericShift_IsLeftShift", {{vk::Shift, D}, {vk::Shift, U}}, true, {"DOWN A0 2A", "UP A0 2A up"}},
    {"GenericCtrl_IsLeftCtrlAndExtendedCtrlTheRight", {{vk::Ctrl, D}, {vk::Ctrl | vk::kExtended, D}}, true,
     {"DOWN A2 1D", "DOWN A3 1D ext"}},
    {"GenericAlt_IsLeftAltAndExtendedAltTheRight", {{vk::Alt, D}, {vk::Alt, U}, {vk::Alt | vk::kExtended, D}}, true,
     {"SYSDOWN A4 38 alt", "UP A4 38 up", "SYSDOWN A5 38 ext alt"}},
    {"SidedRightAlt_IsExtendedWithOrWithoutTheBit", {{vk::RightAlt, D}, {vk::RightAlt, U}, {vk::RightAlt | vk::kExtended, D}}, true,
     {"SYSDOWN A5 38 ext alt", "UP A5 38 ext up", "SYSDOWN A5 38 ext alt"}},
    {"AltAlone_IsSystemDownThenPlainUp", {{vk::LeftAlt, D}, {vk::LeftAlt, U}}, true, {"SYSDOWN A4 38 alt", "UP A4 38 up"}},
    {"KeyWithAltHeld_IsSystemKeyWithAltFlag", {{vk::LeftAlt, D}, {vk::Tab, D}, {vk::Tab, U}, {vk::LeftAlt, U}}, true,
     {"SYSDOWN A4 38 alt", "SYSDOWN 09 0F alt", "SYSUP 09 0F alt up", "UP A4 38 up"}},
    {"RightAltCombination_IsExtendedSystemKey", {{vk::RightAlt | vk::kExtended, D}, {vk::F4, D}, {vk::F4, U}, {vk::RightAlt | vk::kExtended, U}}, true,
     {"SYSDOWN A5 38 ext alt", "SYSDOWN 73 3E alt", "SYSUP 73 3E alt up", "UP A5 38 ext up"}},
    {"KeyReleasedAfterAlt_IsPlainUp", {{vk::LeftAlt, D}, {vk::X, D}, {vk::LeftAlt, U}, {vk::X, U}}, true,
     {"SYSDOWN A4 38 alt", "SYSDOWN 58 2D alt", "UP A4 38 up", "UP 58 2D up"}},
    {"CtrlAlt_IsNotSystemButKeepsAltFlag", {{vk::LeftCtrl, D}, {vk::LeftAlt, D}, {vk::Delete | vk::kExtended, D}, {vk::Delete | vk::kExtended, U}}, true,
     {"DOWN A2 1D", "DOWN A4 38 alt", "DOWN 2E 53 ext alt", "UP 2E 53 ext alt up"}},
    {"F10Alone_IsSystemKey", {{vk::F10, D}, {vk::F10, U}}, true, {"SYSDOWN 79 44", "SYSUP 79 44 up"}},
    {"F10WithCtrl_IsPlainKey", {{vk::LeftCtrl, D}, {vk::F10, D}, {vk::F10, U}}, true,
     {"DOWN A2 1D", "DOWN 79 44", "UP 79 44 up"}},
    {"OtherAltStillHeld_KeepsSystemMessages", {{vk::LeftAlt, D}, {vk::RightAlt | vk::kExtended, D}, {vk::LeftAlt, U}, {vk::RightAlt | vk::kExtended, U}}, true,
     {"SYSDOWN A4 38 alt", "SYSDOWN A5 38 ext alt", "SYSUP A4 38 alt up", "UP A5 38 ext up"}},
    {"MainEnterAndKeypadEnter_AreTwoKeys", {{vk::Enter, D}, {vk::Enter | vk::kExtended, D}}, true, {"DOWN 0D 1C", "DOWN 0D 1C ext"}},
    {"KeypadWithNumLockOn_IsDigits", {{vk::Pad7, D}, {vk::PadDecimal, D}}, true, {"DOWN 67 47", "DOWN 6E 53"}},
    {"KeypadWithNumLockOff_IsNavigation", {{vk::Pad7, D}, {vk::Pad7, U}, {vk::PadDecimal, D}, {vk::Pad5, D}}, false,
     {"DOWN 24 47", "UP 24 47 up", "DOWN 2E 53", "DOWN 0C 4C"}},
    {"NavigationBlockWithNumLockOff_StaysExtended", {{vk::Home | vk::kExtended, D}}, false, {"DOWN 24 47 ext"}},
    {"UnknownKey_IsNotMade", {{0x07, D}, {0x00, D}, {0xFF, D}, {0x200, D}, {-1, D}, {vk::A, D}}, true,
     {"DOWN 41 1E"}},
};

class LowLevelKeyRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(LowLevelKeyRulesTest, KeyCodes_BecomeLowLevelRecords) {
  const RuleCase& c = GetParam();
  LowLevelKeyRules rules;
  std::vector<std::string> got;
  uint32_t time = 1000;
  for (const Input& input : c.inputs) {
    LowLevelKey key;
    if (rules.Make(input.code, input.down, time, c.numLock, &key)) {
      EXPECT_EQ(key.event.time, time);
      EXPECT_EQ(key.event.dwExtraInfo, 0u);
      got.push_back(Format(key));
    }
    time += 10;
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, LowLevelKeyRulesTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LowLevelKeyRulesTest, UnknownKey_LeavesTheRecordUntouched) {
  LowLevelKeyRules rules;
  LowLevelKey key;
  key.message = 0x1234;
  key.event.vkCode = 0x99;
  EXPECT_FALSE(rules.Make(0x07, true, 5, true, &key));
  EXPECT_EQ(key.message, 0x1234u);
  EXPECT_EQ(key.event.vkCode, 0x99u);
}

// A record names its key by a code the rules map back to the same record,
// so a key the hook reported can be typed again (the virtual keyboard, a
// macro) without turning into another key.
TEST(LowLevelKeyRulesTest, EveryRecordsKeyCode_MakesTheSameRecordAgain) {
  int count = 0;
  const KeyRow* rows = KeyRows(&count);
  for (int i = 0; i < count; ++i) {
    LowLevelKeyRules first;
    LowLevelKey once;
    ASSERT_TRUE(first.Make(KeyCodeOf(rows[i]), true, 0, true, &once)) << std::hex << KeyCodeOf(rows[i]);
    LowLevelKeyRules second;
    LowLevelKey twice;
    ASSERT_TRUE(second.Make(KeyCodeOf(once.event), true, 0, true, &twice)) << std::hex << KeyCodeOf(once.event);
    EXPECT_EQ(Format(twice), Format(once)) << "key code 0x" << std::hex << KeyCodeOf(rows[i]);
  }
}

TEST(LowLevelKeyRulesTest, AltHeldOnOneSource_MakesKeyOfAnotherSourceASystemKey) {
  LowLevelKeyRules rules;
  LowLevelKey key;
  rules.Make(vk::LeftAlt, true, 0, true, &key, /*source=*/1);
  ASSERT_TRUE(rules.Make(vk::VolumeUp | vk::kExtended, true, 0, true, &key, /*source=*/2));
  EXPECT_EQ(key.message, kWmSysKeyDown);
  EXPECT_NE(key.event.flags & kLlkhfAltDown, 0u);
}

TEST(LowLevelKeyRulesTest, ForgetSource_DropsOnlyTheModifiersItHeld) {
  LowLevelKeyRules rules;
  LowLevelKey key;
  rules.Make(vk::LeftAlt, true, 0, true, &key, 1);
  rules.Make(vk::LeftCtrl, true, 0, true, &key, 2);
  rules.Forget(1);
  ASSERT_TRUE(rules.Make(vk::A, true, 0, true, &key, 2));
  EXPECT_EQ(key.message, kWmKeyDown);
  EXPECT_EQ(key.event.flags & kLlkhfAltDown, 0u);
  rules.Forget(2);
  rules.Make(vk::RightAlt | vk::kExtended, true, 0, true, &key, 3);
  ASSERT_TRUE(rules.Make(vk::A, true, 0, true, &key, 3));
  EXPECT_EQ(key.message, kWmSysKeyDown);  // Ctrl went with source 2
}

}  // namespace
}  // namespace keyloom::platform
