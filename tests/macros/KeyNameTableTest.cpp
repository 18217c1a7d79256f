#include "macros/KeyNameTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>

#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

TEST(KeyNameTable, HasEveryRowOnce) {
  std::set<uint32_t> codes;
  for (int i = 0; i < KeyNameTable::RowCount(); ++i) codes.insert(KeyNameTable::Rows()[i].code);
  EXPECT_EQ(KeyNameTable::RowCount(), 105);
  EXPECT_EQ(codes.size(), 105u);
}

// The rows as the recorder must show them, in table order, written down
// here on their own so that any changed, moved or lost row fails.
const KeyNameRow kExpectedRows[] = {
    {vk::Escape, L"Esc"}, {vk::F1, L"F1"}, {vk::F2, L"F2"}, {vk::F3, L"F3"}, {vk::F4, L"F4"}, {vk::F5, L"F5"},
    {vk::F6, L"F6"}, {vk::F7, L"F7"}, {vk::F8, L"F8"}, {vk::F9, L"F9"}, {vk::F10, L"F10"}, {vk::F11, L"F11"},
    {vk::F12, L"F12"}, {vk::PrintScreen, L"PrintScreen"}, {vk::ScrollLock, L"ScrollLock"}, {vk::Pause, L"Pause"},
    {vk::Grave, L"~"}, {vk::Digit1, L"1"}, {vk::Digit2, L"2"}, {vk::Digit3, L"3"}, {vk::Digit4, L"4"},
    {vk::Digit5, L"5"}, {vk::Digit6, L"6"}, {vk::Digit7, L"7"}, {vk::Digit8, L"8"}, {vk::Digit9, L"9"},
    {vk::Digit0, L"0"}, {vk::Minus, L"-"}, {vk::Equals, L"="}, {vk::Backspace, L"Backspace"}, {vk::Insert, L"Insert"},
    {vk::Home, L"Home"}, {vk::PageUp, L"PageUp"}, {vk::NumLock, L"NumLock"}, {vk::PadDivide, L"Pad /"},
    {vk::PadMultiply, L"Pad *"}, {vk::PadSubtract, L"Pad -"}, {vk::Tab, L"Tab"}, {vk::Q, L"Q"}, {vk::W, L"W"},
    {vk::E, L"E"}, {vk::R, L"R"}, {vk::T, L"T"}, {vk::Y, L"Y"}, {vk::U, L"U"}, {vk::I, L"I"}, {vk::O, L"O"},
    {vk::P, L"P"}, {vk::LeftBracket, L"["}, {vk::RightBracket, L"]"}, {vk::Backslash, L"\\"}, {vk::Delete, L"Delete"},
    {vk::End, L"End"}, {vk::PageDown, L"PageDown"}, {vk::Pad7, L"Pad 7"}, {vk::Pad8, L"Pad 8"}, {vk::Pad9, L"Pad 9"},
    {vk::PadAdd, L"Pad +"}, {vk::CapsLock, L"CapsLock"}, {vk::A, L"A"}, {vk::S, L"S"}, {vk::D, L"D"}, {vk::F, L"F"},
    {vk::G, L"G"}, {vk::H, L"H"}, {vk::J, L"J"}, {vk::K, L"K"}, {vk::L, L"L"}, {vk::Semicolon, L";"},
    {vk::Apostrophe, L"\u2018"}, {vk::Enter, L"Enter"}, {vk::Pad4, L"Pad 4"}, {vk::Pad5, L"Pad 5"},
    {vk::Pad6, L"Pad 6"}, {vk::LeftShift, L"ShiftLeft"}, {vk::Z, L"Z"}, {vk::X, L"X"}, {vk::C, L"C"}, {vk::V, L"V"},
    {vk::B, L"B"}, {vk::N, L"N"}, {vk::M, L"M"}, {vk::Comma, L","}, {vk::Period, L"."}, {vk::Slash, L"/"},
    {vk::RightShift, L"ShiftRight"}, {vk::Up, L"ArrowUp"}, {vk::Pad1, L"Pad 1"}, {vk::Pad2, L"Pad 2"},
    {vk::Pad3, L"Pad 3"}, {vk::Enter | vk::kExtended, L"Pad Enter"}, {vk::LeftCtrl, L"CtrlLeft"},
    {vk::LeftWin, L"WinLeft"}, {vk::LeftAlt, L"AltLeft"}, {vk::Space, L"SpaceBar"}, {vk::RightAlt, L"AltRight"},
    {vk::RightWin, L"WinRight"}, {vk::Menu, L"App"}, {vk::RightCtrl, L"CtrlRight"}, {vk::Left, L"ArrowLeft"},
    {vk::Down, L"ArrowDown"}, {vk::Right, L"ArrowRight"}, {vk::Pad0, L"Pad 0"}, {vk::PadDecimal, L"Pad ."},
    {vk::Clear, L"Clear/Pad 5"},
};

TEST(KeyNameTable, EveryRowHasItsCodeAndNameInOrder) {
  ASSERT_EQ(KeyNameTable::RowCount(), static_cast<int>(std::size(kExpectedRows)));
  for (int i = 0; i < KeyNameTable::RowCount(); ++i) {
    const KeyNameRow& row = KeyNameTable::Rows()[i];
    EXPECT_EQ(row.code, kExpectedRows[i].code) << "row " << i;
    EXPECT_EQ(std::wstring(row.name), std::wstring(kExpectedRows[i].name)) << "row " << i;
  }
}

// A row's name as a user types it: lower case, in UTF-8.
std::string LowerUtf8(const wchar_t* name) {
  std::string out;
  for (; *name; ++name) {
    if (*name == L'\u2018') {
      out += "\xE2\x80\x98";
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
    }
  }
  return out;
}

TEST(KeyNameTable, EveryNameLeadsBackToItsCode) {
  for (const KeyNameRow& row : kExpectedRows) {
    const bool extended = (row.code & vk::kExtended) != 0;
    const wchar_t* name = LookupKeyName(row.code & 0xFF, extended);
    ASSERT_NE(name, nullptr) << std::hex << row.code;
    EXPECT_EQ(std::wstring(name), std::wstring(row.name));
    uint32_t code = 0;
    ASSERT_TRUE(FindKeyCodeByName(LowerUtf8(row.name), &code))
        << std::hex << row.code;
    EXPECT_EQ(code, row.code);
  }
}

struct LookupCase {
  const char* label;
  uint32_t vk;
  bool extended;
  const wchar_t* name;  // null: no name
};
std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << c.label; }

class LookupKeyNameTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupKeyNameTest, NamesTheKey) {
  const LookupCase& c = GetParam();
  const wchar_t* name = LookupKeyName(c.vk, c.extended);
  if (!c.name) {
    EXPECT_EQ(name, nullptr);
  } else {
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::wstring(name), std::wstring(c.name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    KeyNameTable, LookupKeyNameTest,
    ::testing::Values(LookupCase{"MainEnter", vk::Enter, false, L"Enter"},
                      LookupCase{"PadEnter", vk::Enter, true, L"Pad Enter"},
                      LookupCase{"ExtendedInsertFallsBackToPlainRow", vk::Insert, true, L"Insert"},
                      LookupCase{"ExtendedArrow", vk::Up, true, L"ArrowUp"},
                      LookupCase{"ShiftLeft", vk::LeftShift, false, L"ShiftLeft"},
                      LookupCase{"Quote", vk::Apostrophe, false, L"\u2018"},
                      LookupCase{"Backslash", vk::Backslash, false, L"\\"},
                      LookupCase{"Clear", vk::Clear, false, L"Clear/Pad 5"},
                      LookupCase{"LastLetterRow", vk::M, false, L"M"},
                      LookupCase{"F13HasNoName", vk::F13, false, nullptr},
                      LookupCase{"MediaKeyHasNoName", vk::VolumeUp, false, nullptr},
                      LookupCase{"Zero", 0x00, false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace keyloom
