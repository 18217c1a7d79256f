#pragma once

#include <string_view>

namespace keyloom::platform::windows {

// True when `path` names a device rather than a file: the device namespace
// (\\.\ and \\?\ followed by a device, e.g. \\.\pipe\x or \\.\COM1) or a
// last component that is one of the reserved DOS names (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, CONIN$, CONOUT$), with or without an extension or
// trailing spaces and dots: "nul.xml" in any folder is the null device on
// most Windows versions. Data files must never be opened under such names.
bool IsDevicePath(std::wstring_view path);

}  // namespace keyloom::platform::windows
