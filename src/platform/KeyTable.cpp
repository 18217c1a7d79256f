#include "platform/KeyTable.h"

#include <cstdint>
#include <iterator>

#include "platform/VirtualKeys.h"

namespace keyloom::platform {
namespace {

// The evdev key codes the table uses, as the Linux kernel numbers them
// (include/uapi/linux/input-event-codes.h; they are its stable ABI). Spelled
// out here rather than included, so the table, which the virtual keyboard
// uses on every system, builds where there are no Linux headers; the Linux
// backend's tests check them against the kernel's header.
constexpr std::uint16_t KEY_ESC = 1;
constexpr std::uint16_t KEY_1 = 2;
constexpr std::uint16_t KEY_2 = 3;
constexpr std::uint16_t KEY_3 = 4;
constexpr std::uint16_t KEY_4 = 5;
constexpr std::uint16_t KEY_5 = 6;
constexpr std::uint16_t KEY_6 = 7;
constexpr std::uint16_t KEY_7 = 8;
constexpr std::uint16_t KEY_8 = 9;
constexpr std::uint16_t KEY_9 = 10;
constexpr std::uint16_t KEY_0 = 11;
constexpr std::uint16_t KEY_MINUS = 12;
constexpr std::uint16_t KEY_EQUAL = 13;
constexpr std::uint16_t KEY_BACKSPACE = 14;
constexpr std::uint16_t KEY_TAB = 15;
constexpr std::uint16_t KEY_Q = 16;
constexpr std::uint16_t KEY_W = 17;
constexpr std::uint16_t KEY_E = 18;
constexpr std::uint16_t KEY_R = 19;
constexpr std::uint16_t KEY_T = 20;
constexpr std::uint16_t KEY_Y = 21;
constexpr std::uint16_t KEY_U = 22;
constexpr std::uint16_t KEY_I = 23;
constexpr std::uint16_t KEY_O = 24;
constexpr std::uint16_t KEY_P = 25;
constexpr std::uint16_t KEY_LEFTBRACE = 26;
constexpr std::uint16_t KEY_RIGHTBRACE = 27;
constexpr std::uint16_t KEY_ENTER = 28;
constexpr std::uint16_t KEY_LEFTCTRL = 29;
constexpr std::uint16_t KEY_A = 30;
constexpr std::uint16_t KEY_S = 31;
constexpr std::uint16_t KEY_D = 32;
constexpr std::uint16_t KEY_F = 33;
constexpr std::uint16_t KEY_G = 34;
constexpr std::uint16_t KEY_H = 35;
constexpr std::uint16_t KEY_J = 36;
constexpr std::uint16_t KEY_K = 37;
constexpr std::uint16_t KEY_L = 38;
constexpr std::uint16_t KEY_SEMICOLON = 39;
constexpr std::uint16_t KEY_APOSTROPHE = 40;
constexpr std::uint16_t KEY_GRAVE = 41;
constexpr std::uint16_t KEY_LEFTSHIFT = 42;
constexpr std::uint16_t KEY_BACKSLASH = 43;
constexpr std::uint16_t KEY_Z = 44;
constexpr std::uint16_t KEY_X = 45;
constexpr std::uint16_t KEY_C = 46;
constexpr std::uint16_t KEY_V = 47;
constexpr std::uint16_t KEY_B = 48;
constexpr std::uint16_t KEY_N = 49;
constexpr std::uint16_t KEY_M = 50;
constexpr std::uint16_t KEY_COMMA = 51;
constexpr std::uint16_t KEY_DOT = 52;
constexpr std::uint16_t KEY_SLASH = 53;
constexpr std::uint16_t KEY_RIGHTSHIFT = 54;
constexpr std::uint16_t KEY_KPASTERISK = 55;
constexpr std::uint16_t KEY_LEFTALT = 56;
constexpr std::uint16_t KEY_SPACE = 57;
constexpr std::uint16_t KEY_CAPSLOCK = 58;
constexpr std::uint16_t KEY_F1 = 59;
constexpr std::uint16_t KEY_F2 = 60;
constexpr std::uint16_t KEY_F3 = 61;
constexpr std::uint16_t KEY_F4 = 62;
constexpr std::uint16_t KEY_F5 = 63;
constexpr std::uint16_t KEY_F6 = 64;
constexpr std::uint16_t KEY_F7 = 65;
constexpr std::uint16_t KEY_F8 = 66;
constexpr std::uint16_t KEY_F9 = 67;
constexpr std::uint16_t KEY_F10 = 68;
constexpr std::uint16_t KEY_NUMLOCK = 69;
constexpr std::uint16_t KEY_SCROLLLOCK = 70;
constexpr std::uint16_t KEY_KP7 = 71;
constexpr std::uint16_t KEY_KP8 = 72;
constexpr std::uint16_t KEY_KP9 = 73;
constexpr std::uint16_t KEY_KPMINUS = 74;
constexpr std::uint16_t KEY_KP4 = 75;
constexpr std::uint16_t KEY_KP5 = 76;
constexpr std::uint16_t KEY_KP6 = 77;
constexpr std::uint16_t KEY_KPPLUS = 78;
constexpr std::uint16_t KEY_KP1 = 79;
constexpr std::uint16_t KEY_KP2 = 80;
constexpr std::uint16_t KEY_KP3 = 81;
constexpr std::uint16_t KEY_KP0 = 82;
constexpr std::uint16_t KEY_KPDOT = 83;
constexpr std::uint16_t KEY_102ND = 86;
constexpr std::uint16_t KEY_F11 = 87;
constexpr std::uint16_t KEY_F12 = 88;
constexpr std::uint16_t KEY_KPENTER = 96;
constexpr std::uint16_t KEY_RIGHTCTRL = 97;
constexpr std::uint16_t KEY_KPSLASH = 98;
constexpr std::uint16_t KEY_SYSRQ = 99;
constexpr std::uint16_t KEY_RIGHTALT = 100;
constexpr std::uint16_t KEY_HOME = 102;
constexpr std::uint16_t KEY_UP = 103;
constexpr std::uint16_t KEY_PAGEUP = 104;
constexpr std::uint16_t KEY_LEFT = 105;
constexpr std::uint16_t KEY_RIGHT = 106;
constexpr std::uint16_t KEY_END = 107;
constexpr std::uint16_t KEY_DOWN = 108;
constexpr std::uint16_t KEY_PAGEDOWN = 109;
constexpr std::uint16_t KEY_INSERT = 110;
constexpr std::uint16_t KEY_DELETE = 111;
constexpr std::uint16_t KEY_MUTE = 113;
constexpr std::uint16_t KEY_VOLUMEDOWN = 114;
constexpr std::uint16_t KEY_VOLUMEUP = 115;
constexpr std::uint16_t KEY_PAUSE = 119;
constexpr std::uint16_t KEY_KPCOMMA = 121;
constexpr std::uint16_t KEY_LEFTMETA = 125;
constexpr std::uint16_t KEY_RIGHTMETA = 126;
constexpr std::uint16_t KEY_COMPOSE = 127;
constexpr std::uint16_t KEY_STOP = 128;
constexpr std::uint16_t KEY_CALC = 140;
constexpr std::uint16_t KEY_SLEEP = 142;
constexpr std::uint16_t KEY_MAIL = 155;
constexpr std::uint16_t KEY_BOOKMARKS = 156;
constexpr std::uint16_t KEY_COMPUTER = 157;
constexpr std::uint16_t KEY_BACK = 158;
constexpr std::uint16_t KEY_FORWARD = 159;
constexpr std::uint16_t KEY_NEXTSONG = 163;
constexpr std::uint16_t KEY_PLAYPAUSE = 164;
constexpr std::uint16_t KEY_PREVIOUSSONG = 165;
constexpr std::uint16_t KEY_STOPCD = 166;
constexpr std::uint16_t KEY_HOMEPAGE = 172;
constexpr std::uint16_t KEY_REFRESH = 173;
constexpr std::uint16_t KEY_F13 = 183;
constexpr std::uint16_t KEY_F14 = 184;
constexpr std::uint16_t KEY_F15 = 185;
constexpr std::uint16_t KEY_F16 = 186;
constexpr std::uint16_t KEY_F17 = 187;
constexpr std::uint16_t KEY_F18 = 188;
constexpr std::uint16_t KEY_F19 = 189;
constexpr std::uint16_t KEY_F20 = 190;
constexpr std::uint16_t KEY_F21 = 191;
constexpr std::uint16_t KEY_F22 = 192;
constexpr std::uint16_t KEY_F23 = 193;
constexpr std::uint16_t KEY_F24 = 194;
constexpr std::uint16_t KEY_SEARCH = 217;
constexpr std::uint16_t KEY_MEDIA = 226;
constexpr std::uint16_t KEY_CLEAR = 355;


// Evdev codes 1 to 88 are the set-1 scan codes of the same keys, which the
// rows below spell out anyway so the table reads on its own. Where two rows
// share an evdev code (VK_SHIFT and VK_LSHIFT), the hook reports the first:
// the left/right-specific code, as a low-level hook does.
constexpr KeyRow kRows[] = {
    // Modifiers: the hook reports the sided codes.
    {vk::LeftShift, KEY_LEFTSHIFT, 0x2A, false},
    {vk::RightShift, KEY_RIGHTSHIFT, 0x36, false},
    {vk::LeftCtrl, KEY_LEFTCTRL, 0x1D, false},
    {vk::RightCtrl, KEY_RIGHTCTRL, 0x1D, true},
    {vk::LeftAlt, KEY_LEFTALT, 0x38, false},
    {vk::RightAlt, KEY_RIGHTALT, 0x38, true},
    {vk::LeftWin, KEY_LEFTMETA, 0x5B, true},
    {vk::RightWin, KEY_RIGHTMETA, 0x5C, true},
    {vk::Menu, KEY_COMPOSE, 0x5D, true},
    {vk::Shift, KEY_LEFTSHIFT, 0x2A, false},
    {vk::Ctrl, KEY_LEFTCTRL, 0x1D, false},
    {vk::Alt, KEY_LEFTALT, 0x38, false},
    // Main block.
    {vk::Escape, KEY_ESC, 0x01, false},
    {vk::Backspace, KEY_BACKSPACE, 0x0E, false},
    {vk::Tab, KEY_TAB, 0x0F, false},
    {vk::Enter, KEY_ENTER, 0x1C, false},
    {vk::CapsLock, KEY_CAPSLOCK, 0x3A, false},
    {vk::Space, KEY_SPACE, 0x39, false},
    {vk::Digit0, KEY_0, 0x0B, false},
    {vk::Digit1, KEY_1, 0x02, false},
    {vk::Digit2, KEY_2, 0x03, false},
    {vk::Digit3, KEY_3, 0x04, false},
    {vk::Digit4, KEY_4, 0x05, false},
    {vk::Digit5, KEY_5, 0x06, false},
    {vk::Digit6, KEY_6, 0x07, false},
    {vk::Digit7, KEY_7, 0x08, false},
    {vk::Digit8, KEY_8, 0x09, false},
    {vk::Digit9, KEY_9, 0x0A, false},
    {vk::A, KEY_A, 0x1E, false},
    {vk::B, KEY_B, 0x30, false},
    {vk::C, KEY_C, 0x2E, false},
    {vk::D, KEY_D, 0x20, false},
    {vk::E, KEY_E, 0x12, false},
    {vk::F, KEY_F, 0x21, false},
    {vk::G, KEY_G, 0x22, false},
    {vk::H, KEY_H, 0x23, false},
    {vk::I, KEY_I, 0x17, false},
    {vk::J, KEY_J, 0x24, false},
    {vk::K, KEY_K, 0x25, false},
    {vk::L, KEY_L, 0x26, false},
    {vk::M, KEY_M, 0x32, false},
    {vk::N, KEY_N, 0x31, false},
    {vk::O, KEY_O, 0x18, false},
    {vk::P, KEY_P, 0x19, false},
    {vk::Q, KEY_Q, 0x10, false},
    {vk::R, KEY_R, 0x13, false},
    {vk::S, KEY_S, 0x1F, false},
    {vk::T, KEY_T, 0x14, false},
    {vk::U, KEY_U, 0x16, false},
    {vk::V, KEY_V, 0x2F, false},
    {vk::W, KEY_W, 0x11, false},
    {vk::X, KEY_X, 0x2D, false},
    {vk::Y, KEY_Y, 0x15, false},
    {vk::Z, KEY_Z, 0x2C, false},
    // Punctuation, named after the US layout.
    {vk::Semicolon, KEY_SEMICOLON, 0x27, false},
    {vk::Equals, KEY_EQUAL, 0x0D, false},
    {vk::Comma, KEY_COMMA, 0x33, false},
    {vk::Minus, KEY_MINUS, 0x0C, false},
    {vk::Period, KEY_DOT, 0x34, false},
    {vk::Slash, KEY_SLASH, 0x35, false},
    {vk::Grave, KEY_GRAVE, 0x29, false},
    {vk::LeftBracket, KEY_LEFTBRACE, 0x1A, false},
    {vk::Backslash, KEY_BACKSLASH, 0x2B, false},
    {vk::RightBracket, KEY_RIGHTBRACE, 0x1B, false},
    {vk::Apostrophe, KEY_APOSTROPHE, 0x28, false},
    {vk::IntlBackslash, KEY_102ND, 0x56, false},
    // Function keys.
    {vk::F1, KEY_F1, 0x3B, false},
    {vk::F2, KEY_F2, 0x3C, false},
    {vk::F3, KEY_F3, 0x3D, false},
    {vk::F4, KEY_F4, 0x3E, false},
    {vk::F5, KEY_F5, 0x3F, false},
    {vk::F6, KEY_F6, 0x40, false},
    {vk::F7, KEY_F7, 0x41, false},
    {vk::F8, KEY_F8, 0x42, false},
    {vk::F9, KEY_F9, 0x43, false},
    {vk::F10, KEY_F10, 0x44, false},
    {vk::F11, KEY_F11, 0x57, false},
    {vk::F12, KEY_F12, 0x58, false},
    {vk::F13, KEY_F13, 0x64, false},
    {vk::F14, KEY_F14, 0x65, false},
    {vk::F15, KEY_F15, 0x66, false},
    {vk::F16, KEY_F16, 0x67, false},
    {vk::F17, KEY_F17, 0x68, false},
    {vk::F18, KEY_F18, 0x69, false},
    {vk::F19, KEY_F19, 0x6A, false},
    {vk::F20, KEY_F20, 0x6B, false},
    {vk::F21, KEY_F21, 0x6C, false},
    {vk::F22, KEY_F22, 0x6D, false},
    {vk::F23, KEY_F23, 0x6E, false},
    {vk::F24, KEY_F24, 0x76, false},
    // System keys above the navigation block.
    {vk::PrintScreen, KEY_SYSRQ, 0x37, true},
    {vk::ScrollLock, KEY_SCROLLLOCK, 0x46, false},
    {vk::Pause, KEY_PAUSE, 0x45, false},
    // Navigation block.
    {vk::Insert, KEY_INSERT, 0x52, true},
    {vk::Delete, KEY_DELETE, 0x53, true},
    {vk::Home, KEY_HOME, 0x47, true},
    {vk::End, KEY_END, 0x4F, true},
    {vk::PageUp, KEY_PAGEUP, 0x49, true},
    {vk::PageDown, KEY_PAGEDOWN, 0x51, true},
    {vk::Left, KEY_LEFT, 0x4B, true},
    {vk::Up, KEY_UP, 0x48, true},
    {vk::Right, KEY_RIGHT, 0x4D, true},
    {vk::Down, KEY_DOWN, 0x50, true},
    // Keypad with NumLock on.
    {vk::NumLock, KEY_NUMLOCK, 0x45, true},
    {vk::PadDivide, KEY_KPSLASH, 0x35, true},
    {vk::PadMultiply, KEY_KPASTERISK, 0x37, false},
    {vk::PadSubtract, KEY_KPMINUS, 0x4A, false},
    {vk::PadAdd, KEY_KPPLUS, 0x4E, false},
    {vk::Pad0, KEY_KP0, 0x52, false},
    {vk::Pad1, KEY_KP1, 0x4F, false},
    {vk::Pad2, KEY_KP2, 0x50, false},
    {vk::Pad3, KEY_KP3, 0x51, false},
    {vk::Pad4, KEY_KP4, 0x4B, false},
    {vk::Pad5, KEY_KP5, 0x4C, false},
    {vk::Pad6, KEY_KP6, 0x4D, false},
    {vk::Pad7, KEY_KP7, 0x47, false},
    {vk::Pad8, KEY_KP8, 0x48, false},
    {vk::Pad9, KEY_KP9, 0x49, false},
    {vk::PadDecimal, KEY_KPDOT, 0x53, false},
    {vk::Enter, KEY_KPENTER, 0x1C, true},
    {vk::PadComma, KEY_KPCOMMA, 0x7E, false},
    {vk::Clear, KEY_CLEAR, 0x4C, false},
    // Browser keys.
    {vk::BrowserBack, KEY_BACK, 0x6A, true},
    {vk::BrowserForward, KEY_FORWARD, 0x69, true},
    {vk::BrowserRefresh, KEY_REFRESH, 0x67, true},
    {vk::BrowserStop, KEY_STOP, 0x68, true},
    {vk::BrowserSearch, KEY_SEARCH, 0x65, true},
    {vk::BrowserFavorites, KEY_BOOKMARKS, 0x66, true},
    {vk::BrowserHome, KEY_HOMEPAGE, 0x32, true},
    // Volume, media and launch keys.
    {vk::VolumeMute, KEY_MUTE, 0x20, true},
    {vk::VolumeDown, KEY_VOLUMEDOWN, 0x2E, true},
    {vk::VolumeUp, KEY_VOLUMEUP, 0x30, true},
    {vk::MediaNextTrack, KEY_NEXTSONG, 0x19, true},
    {vk::MediaPrevTrack, KEY_PREVIOUSSONG, 0x10, true},
    {vk::MediaStop, KEY_STOPCD, 0x24, true},
    {vk::MediaPlayPause, KEY_PLAYPAUSE, 0x22, true},
    {vk::LaunchMail, KEY_MAIL, 0x6C, true},
    {vk::LaunchMediaSelect, KEY_MEDIA, 0x6D, true},
    {vk::LaunchApp1, KEY_COMPUTER, 0x6B, true},
    {vk::LaunchApp2, KEY_CALC, 0x21, true},
    {vk::Sleep, KEY_SLEEP, 0x5F, true},
};

// With NumLock off the keypad digits and dot report the navigation keys,
// without the extended flag (the extended variants are the dedicated block).
constexpr KeyRow kKeypadNavigation[] = {
    {vk::Insert, KEY_KP0, 0x52, false}, {vk::End, KEY_KP1, 0x4F, false},
    {vk::Down, KEY_KP2, 0x50, false}, {vk::PageDown, KEY_KP3, 0x51, false},
    {vk::Left, KEY_KP4, 0x4B, false}, {vk::Clear, KEY_KP5, 0x4C, false},
    {vk::Right, KEY_KP6, 0x4D, false}, {vk::Home, KEY_KP7, 0x47, false},
    {vk::Up, KEY_KP8, 0x48, false}, {vk::PageUp, KEY_KP9, 0x49, false},
    {vk::Delete, KEY_KPDOT, 0x53, false},
};

const KeyRow* FindIn(const KeyRow* begin, const KeyRow* end, int evdevCode) {
  for (const KeyRow* row = begin; row != end; ++row) {
    if (row->evdev == evdevCode) return row;
  }
  return nullptr;
}

}  // namespace

const KeyRow* FindKeyByEvdev(int evdevCode) {
  return FindIn(std::begin(kRows), std::end(kRows), evdevCode);
}

const KeyRow* FindKeypadNavigationByEvdev(int evdevCode) {
  return FindIn(std::begin(kKeypadNavigation), std::end(kKeypadNavigation), evdevCode);
}

int EvdevFromVirtualKey(std::uint32_t vk, bool extended) {
  if (vk > 0xFF) return 0;
  if (extended) {
    switch (vk) {
      case 0x0D: return KEY_KPENTER;
      case 0x11: return KEY_RIGHTCTRL;
      case 0x12: return KEY_RIGHTALT;
      default: break;
    }
  }
  // The first row of a virtual key is its main key (VK_RETURN's main Enter
  // comes before the keypad's).
  for (const KeyRow& row : kRows) {
    if (row.vk == vk) return row.evdev;
  }
  return 0;
}

std::int32_t KeyCodeOf(const KeyRow& row) { return row.vk + (row.extended ? 0x100 : 0); }

// A key's evdev code is its identity in the table: the row it reports is
// the one its evdev code finds.
const KeyRow* FindKeyByCode(std::int32_t keyCode) {
  if (keyCode < 0 || keyCode > 0x1FF) return nullptr;
  const int evdev = EvdevFromVirtualKey(static_cast<std::uint32_t>(keyCode & 0xFF), (keyCode & 0x100) != 0);
  return evdev != 0 ? FindKeyByEvdev(evdev) : nullptr;
}

const KeyRow* FindKeypadNavigationByCode(std::int32_t keyCode) {
  if (keyCode < 0 || keyCode > 0x1FF) return nullptr;
  const int evdev = EvdevFromVirtualKey(static_cast<std::uint32_t>(keyCode & 0xFF), (keyCode & 0x100) != 0);
  return evdev != 0 ? FindKeypadNavigationByEvdev(evdev) : nullptr;
}

std::uint32_t MapVirtualKeyToScanCode(std::uint32_t vk) {
  if (vk > 0xFF) return 0;
  for (const KeyRow& row : kRows) {
    if (row.vk == vk) return row.scan;
  }
  return 0;
}

const KeyRow* KeyRows(int* count) {
  if (count) *count = static_cast<int>(std::size(kRows));
  return kRows;
}

}  // namespace keyloom::platform
