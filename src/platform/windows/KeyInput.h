#pragma once

#include <windows.h>

#include <cstdint>

namespace keyloom::platform::windows {

// The keyboard flags keybd_event's callers may pass on: extended key and
// key up. Others (KEYEVENTF_UNICODE, KEYEVENTF_SCANCODE) would change what
// the numbers mean, so they never leave keyloom.
inline constexpr DWORD kKeyEventFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;

// False for the codes the system cannot send (0 and 0xFF are no keys).
bool IsSendableKey(uint8_t vk);

// The SendInput record of one keybd_event call.
INPUT KeyInputFor(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo);

}  // namespace keyloom::platform::windows
