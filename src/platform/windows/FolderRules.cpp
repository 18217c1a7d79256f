#include "platform/windows/FolderRules.h"

namespace keyloom::platform::windows {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:\" or "C:/": the root of a drive, whose separator is part of the name.
bool IsDriveRoot(std::wstring_view path) { return path.size() == 3 && IsDriveLetter(path[0]) && path[1] == L':'; }

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 1 && IsSeparator(path.back()) && !IsDriveRoot(path)) path.pop_back();
  return path;
}

}  // namespace

bool IsAbsolutePath(std::wstring_view path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return true;
  // A UNC name: two separators and something after them.
  return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

std::wstring FolderOfModulePath(std::wstring_view path) {
  size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
  if (cut == 0) return {};
  const std::wstring_view folder = path.substr(0, cut);
  if (IsDriveRoot(folder)) return std::wstring(folder);
  return std::wstring(folder.substr(0, cut - 1));
}

std::wstring ConfigFolderFrom(const std::optional<std::wstring>& appData, std::wstring_view knownFolder) {
  // Like an empty or relative XDG_CONFIG_HOME, a %APPDATA% that is no
  // absolute path is taken as unset rather than read from the current folder.
  if (appData && IsAbsolutePath(*appData)) return WithoutTrailingSeparators(*appData);
  if (IsAbsolutePath(knownFolder)) return WithoutTrailingSeparators(std::wstring(knownFolder));
  return {};
}

}  // namespace keyloom::platform::windows
