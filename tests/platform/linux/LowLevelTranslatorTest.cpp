#include "platform/linux/LowLevelTranslator.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/KeyTable.h"

namespace keyloom::platform::linux_input {
namespace {

struct Input {
  int code;
  int value;  // 1 down, 0 up, 2 repeat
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

struct TranslateCase {
  const char* name;
  std::vector<Input> inputs;
  bool numLock;
  std::vector<std::string> expected;
};
std::ostream& operator<<(std::ostream& os, const TranslateCase& c) { return os << c.name; }

// The rules themselves (Alt, F10, the keypad, the generic modifiers, sources)
// are the portable LowLevelKeyRules' and tested there, on key codes. The
// translator adds the evdev side: each code becomes its key through the key
// table (EveryTableKey_ReportsTheRowOfItsEvdevCode below), the event's value
// becomes down or up, and codes without a key stay out. These sequences show
// the rules applied to what it translates.
const TranslateCase kCases[] = {
    {"AutoRepeat_IsAnotherKeyDown", {{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 2}, {KEY_A, 0}}, true,
     {"DOWN 41 1E", "DOWN 41 1E", "DOWN 41 1E", "UP 41 1E up"}},
    {"KeyWithAltHeld_IsSystemKeyWithAltFlag",
     {{KEY_LEFTALT, 1}, {KEY_TAB, 1}, {KEY_TAB, 0}, {KEY_LEFTALT, 0}}, true,
     {"SYSDOWN A4 38 alt", "SYSDOWN 09 0F alt", "SYSUP 09 0F alt up", "UP A4 38 up"}},
    {"KeypadWithNumLockOff_IsNavigation", {{KEY_KP7, 1}, {KEY_KP7, 0}}, false,
     {"DOWN 24 47", "UP 24 47 up"}},
    {"UnknownKey_IsNotTranslated", {{BTN_LEFT, 1}, {KEY_A, 1}}, true, {"DOWN 41 1E"}},
};

class LowLevelTranslatorTest : public testing::TestWithParam<TranslateCase> {};

TEST_P(LowLevelTranslatorTest, EvdevEvents_BecomeLowLevelRecords) {
  const TranslateCase& c = GetParam();
  LowLevelTranslator translator;
  std::vector<std::string> got;
  uint32_t time = 1000;
  for (const Input& input : c.inputs) {
    LowLevelKey key;
    if (translator.Translate(input.code, input.value, time, c.numLock, &key)) {
      EXPECT_EQ(key.event.time, time);
      EXPECT_EQ(key.event.dwExtraInfo, 0u);
      got.push_back(Format(key));
    }
    time += 10;
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, LowLevelTranslatorTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LowLevelTranslatorTest, ValueOutsideDownUpRepeat_IsNotTranslated) {
  LowLevelTranslator translator;
  LowLevelKey key;
  EXPECT_FALSE(translator.Translate(KEY_A, 3, 0, true, &key));
  EXPECT_FALSE(translator.Translate(KEY_A, -1, 0, true, &key));
}

// Every evdev key of the table reports the row the table gives its evdev
// code, with NumLock on and off: going through the key code loses nothing.
TEST(LowLevelTranslatorTest, EveryTableKey_ReportsTheRowOfItsEvdevCode) {
  int count = 0;
  const KeyRow* rows = KeyRows(&count);
  for (int i = 0; i < count; ++i) {
    const int evdev = rows[i].evdev;
    for (const bool numLock : {true, false}) {
      const KeyRow* expected = numLock ? nullptr : FindKeypadNavigationByEvdev(evdev);
      if (!expected) expected = FindKeyByEvdev(evdev);
      LowLevelTranslator translator;
      LowLevelKey key;
      ASSERT_TRUE(translator.Translate(evdev, 1, 0, numLock, &key)) << "evdev " << evdev;
      EXPECT_EQ(key.event.vkCode, expected->vk) << "evdev " << evdev << " numlock " << numLock;
      EXPECT_EQ(key.event.scanCode, expected->scan) << "evdev " << evdev << " numlock " << numLock;
      EXPECT_EQ((key.event.flags & kLlkhfExtended) != 0, expected->extended)
          << "evdev " << evdev << " numlock " << numLock;
    }
  }
}

TEST(LowLevelTranslatorTest, ForgetSource_DropsOnlyTheModifiersItHeld) {
  LowLevelTranslator translator;
  LowLevelKey key;
  translator.Translate(KEY_LEFTALT, 1, 0, true, &key, 1);
  translator.Translate(KEY_LEFTCTRL, 1, 0, true, &key, 2);
  translator.Forget(1);
  ASSERT_TRUE(translator.Translate(KEY_A, 1, 0, true, &key, 2));
  EXPECT_EQ(key.message, kWmKeyDown);
  EXPECT_EQ(key.event.flags & kLlkhfAltDown, 0u);
  translator.Forget(2);
  translator.Translate(KEY_RIGHTALT, 1, 0, true, &key, 3);
  ASSERT_TRUE(translator.Translate(KEY_A, 1, 0, true, &key, 3));
  EXPECT_EQ(key.message, kWmSysKeyDown);  // Ctrl went with source 2
}

}  // namespace
}  // namespace keyloom::platform::linux_input
