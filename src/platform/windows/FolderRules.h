#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rules by which the Windows backend names the program's and the user's
// folders, apart from the calls that ask the system, so they can be tried
// with any name.
namespace keyloom::platform::windows {

// Whether `path` is absolute in Windows' sense: a drive and a separator
// ("C:\", "C:/") or a UNC name ("\\server\share", "\\?\C:\..."). "C:foo"
// and "\foo" lean on the current drive or folder and are not.
bool IsAbsolutePath(std::wstring_view path);

// The folder of the module file `path` (GetModuleFileNameW): the text
// before its last separator, which is dropped, except that a drive's root
// keeps it ("C:\keyloom.exe" is in "C:\", not in the drive-relative "C:").
// Empty when `path` has no separator.
std::wstring FolderOfModulePath(std::wstring_view path);

// The folder the account's settings go in: %APPDATA% (`appData`, nullopt
// when unset) when it is an absolute path, else the roaming application
// data folder the shell names (`knownFolder`), else empty. Trailing
// separators are dropped, but a drive's root keeps its own.
std::wstring ConfigFolderFrom(const std::optional<std::wstring>& appData, std::wstring_view knownFolder);

}  // namespace keyloom::platform::windows
