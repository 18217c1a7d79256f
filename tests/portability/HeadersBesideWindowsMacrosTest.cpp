// Every engine and platform-interface header compiles beside the names that
// <windows.h> makes macros (PortableHeaders.inc, made by CMake, includes them
// all after portability/WindowsMacros.h); this file building is the check.
// The constants renamed for it keep the system's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "PortableHeaders.inc"

namespace keyloom::platform {
namespace {

struct KeptValue {
  const char* systemName;
  uint32_t value;
  uint32_t systemValue;
};
std::ostream& operator<<(std::ostream& out, const KeptValue& c) { return out << c.systemName; }

class RenamedConstant : public ::testing::TestWithParam<KeptValue> {};

TEST_P(RenamedConstant, KeepsTheSystemsValue) { EXPECT_EQ(GetParam().value, GetParam().systemValue); }

INSTANTIATE_TEST_SUITE_P(
    HeadersBesideWindowsMacros, RenamedConstant,
    ::testing::Values(KeptValue{"WH_KEYBOARD", kWhKeyboard, 2}, KeptValue{"WH_KEYBOARD_LL", kWhKeyboardLl, 13},
                      KeptValue{"HC_ACTION", kHcAction, 0}, KeptValue{"WM_KEYDOWN", kWmKeyDown, 0x100},
                      KeptValue{"WM_KEYUP", kWmKeyUp, 0x101}, KeptValue{"WM_SYSKEYDOWN", kWmSysKeyDown, 0x104},
                      KeptValue{"WM_SYSKEYUP", kWmSysKeyUp, 0x105},
                      KeptValue{"LLKHF_EXTENDED", kLlkhfExtended, 0x01},
                      KeptValue{"LLKHF_INJECTED", kLlkhfInjected, 0x10},
                      KeptValue{"LLKHF_ALTDOWN", kLlkhfAltDown, 0x20}, KeptValue{"LLKHF_UP", kLlkhfUp, 0x80},
                      KeptValue{"KEYEVENTF_EXTENDEDKEY", kKeyEventFExtendedKey, 0x1},
                      KeptValue{"KEYEVENTF_KEYUP", kKeyEventFKeyUp, 0x2},
                      KeptValue{"MAPVK_VK_TO_VSC", kMapVkVkToVsc, 0}),
    [](const ::testing::TestParamInfo<KeptValue>& info) { return std::string(info.param.systemName); });

}  // namespace
}  // namespace keyloom::platform
