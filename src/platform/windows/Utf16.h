#pragma once

#include <string>
#include <string_view>

// The engine names files with UTF-8 bytes; Windows' wide functions take
// UTF-16. Both directions are strict: text that is not valid in its own
// encoding is refused rather than patched, so a damaged name can never turn
// into the name of another, existing file.
namespace keyloom::platform::windows {

// False (and `wide` empty) when `utf8` is not valid UTF-8: overlong forms,
// surrogate code points and values past U+10FFFF are invalid.
bool WidenUtf8(std::string_view utf8, std::wstring& wide);

// False (and `utf8` empty) when `wide` holds an unpaired surrogate.
bool NarrowToUtf8(std::wstring_view wide, std::string& utf8);

}  // namespace keyloom::platform::windows
