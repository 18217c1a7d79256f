#include "macros/KeyNameTable.h"

#include <iterator>

#include "platform/VirtualKeys.h"

namespace keyloom {

namespace {

constexpr KeyNameRow kRows[] = {
    {vk::Escape, L"Esc"},
    {vk::F1, L"F1"},
    {vk::F2, L"F2"},
    {vk::F3, L"F3"},
    {vk::F4, L"F4"},
    {vk::F5, L"F5"},
    {vk::F6, L"F6"},
    {vk::F7, L"F7"},
    {vk::F8, L"F8"},
    {vk::F9, L"F9"},
    {vk::F10, L"F10"},
    {vk::F11, L"F11"},
    {vk::F12, L"F12"},
    {vk::PrintScreen, L"PrintScreen"},
    {vk::ScrollLock, L"ScrollLock"},
    {vk::Pause, L"Pause"},
    {vk::Grave, L"~"},
    {vk::Digit1, L"1"},
    {vk::Digit2, L"2"},
    {vk::Digit3, L"3"},
    {vk::Digit4, L"4"},
    {vk::Digit5, L"5"},
    {vk::Digit6, L"6"},
    {vk::Digit7, L"7"},
    {vk::Digit8, L"8"},
    {vk::Digit9, L"9"},
    {vk::Digit0, L"0"},
    {vk::Minus, L"-"},
    {vk::Equals, L"="},
    {vk::Backspace, L"Backspace"},
    {vk::Insert, L"Insert"},
    {vk::Home, L"Home"},
    {vk::PageUp, L"PageUp"},
    {vk::NumLock, L"NumLock"},
    {vk::PadDivide, L"Pad /"},
    {vk::PadMultiply, L"Pad *"},
    {vk::PadSubtract, L"Pad -"},
    {vk::Tab, L"Tab"},
    {vk::Q, L"Q"},
    {vk::W, L"W"},
    {vk::E, L"E"},
    {vk::R, L"R"},
    {vk::T, L"T"},
    {vk::Y, L"Y"},
    {vk::U, L"U"},
    {vk::I, L"I"},
    {vk::O, L"O"},
    {vk::P, L"P"},
    {vk::LeftBracket, L"["},
    {vk::RightBracket, L"]"},
    {vk::Backslash, L"\\"},
    {vk::Delete, L"Delete"},
    {vk::End, L"End"},
    {vk::PageDown, L"PageDown"},
    {vk::Pad7, L"Pad 7"},
    {vk::Pad8, L"Pad 8"},
    {vk::Pad9, L"Pad 9"},
    {vk::PadAdd, L"Pad +"},
    {vk::CapsLock, L"CapsLock"},
    {vk::A, L"A"},
    {vk::S, L"S"},
    {vk::D, L"D"},
    {vk::F, L"F"},
    {vk::G, L"G"},
    {vk::H, L"H"},
    {vk::J, L"J"},
    {vk::K, L"K"},
    {vk::L, L"L"},
    {vk::Semicolon, L";"},
    {vk::Apostrophe, L"\u2018"},
    {vk::Enter, L"Enter"},
    {vk::Pad4, L"Pad 4"},
    {vk::Pad5, L"Pad 5"},
    {vk::Pad6, L"Pad 6"},
    {vk::LeftShift, L"ShiftLeft"},
    {vk::Z, L"Z"},
    {vk::X, L"X"},
    {vk::C, L"C"},
    {vk::V, L"V"},
    {vk::B, L"B"},
    {vk::N, L"N"},
    {vk::M, L"M"},
    {vk::Comma, L","},
    {vk::Period, L"."},
    {vk::Slash, L"/"},
    {vk::RightShift, L"ShiftRight"},
    {vk::Up, L"ArrowUp"},
    {vk::Pad1, L"Pad 1"},
    {vk::Pad2, L"Pad 2"},
    {vk::Pad3, L"Pad 3"},
    {vk::Enter | vk::kExtended, L"Pad Enter"},
    {vk::LeftCtrl, L"CtrlLeft"},
    {vk::LeftWin, L"WinLeft"},
    {vk::LeftAlt, L"AltLeft"},
    {vk::Space, L"SpaceBar"},
    {vk::RightAlt, L"AltRight"},
    {vk::RightWin, L"WinRight"},
    {vk::Menu, L"App"},
    {vk::RightCtrl, L"CtrlRight"},
    {vk::Left, L"ArrowLeft"},
    {vk::Down, L"ArrowDown"},
    {vk::Right, L"ArrowRight"},
    {vk::Pad0, L"Pad 0"},
    {vk::PadDecimal, L"Pad ."},
    {vk::Clear, L"Clear/Pad 5"},
};

// Every row name is ASCII but the quote key's, and no letter outside ASCII has
// a case, so folding ASCII letters is the whole of case-insensitivity here.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `utf8` against a row name, both compared as UTF-8. The names stay within
// the Basic Multilingual Plane, so a wchar_t is one code point whether the
// system's wide strings are UTF-16 or UTF-32.
bool SameNameIgnoringCase(const std::string& utf8, const wchar_t* name) {
  std::string wanted;
  for (const wchar_t* p = name; *p; ++p) {
    const auto c = static_cast<uint32_t>(*p);
    if (c < 0x80) {
      wanted += static_cast<char>(c);
    } else if (c < 0x800) {
      wanted += static_cast<char>(0xC0 | (c >> 6));
      wanted += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      wanted += static_cast<char>(0xE0 | (c >> 12));
      wanted += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      wanted += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  if (wanted.size() != utf8.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (FoldAscii(wanted[i]) != FoldAscii(utf8[i])) return false;
  }
  return true;
}

const wchar_t* Find(uint32_t code) {
  for (const KeyNameRow& row : kRows) {
    if (row.code == code) return row.name;
  }
  return nullptr;
}

}  // namespace

const KeyNameRow* KeyNameTable::Rows() { return kRows; }

int KeyNameTable::RowCount() { return static_cast<int>(std::size(kRows)); }

const wchar_t* LookupKeyName(uint32_t vk, bool extended) {
  const uint32_t k = extended ? vk + 0x100 : vk;
  if (const wchar_t* name = Find(k)) return name;
  return Find(k & ~0x100u);
}

bool FindKeyCodeByName(const std::string& name, uint32_t* code) {
  for (const KeyNameRow& row : kRows) {
    if (SameNameIgnoringCase(name, row.name)) {
      *code = row.code;
      return true;
    }
  }
  return false;
}

}  // namespace keyloom
