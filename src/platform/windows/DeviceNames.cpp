#include "platform/windows/DeviceNames.h"

#include <array>

namespace keyloom::platform::windows {
namespace {

wchar_t Upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameLetters(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsReservedName(std::wstring_view component) {
  // The system ignores what follows the first dot, and trailing spaces.
  const size_t dot = component.find(L'.');
  std::wstring_view stem = component.substr(0, dot);
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (std::wstring_view name : kPlain) {
    if (SameLetters(stem, name)) return true;
  }
  if (stem.size() == 4 && (SameLetters(stem.substr(0, 3), L"COM") || SameLetters(stem.substr(0, 3), L"LPT"))) {
    // COM0 and LPT0 are reserved too on current systems, and the
    // superscript digits ¹²³ count as digits there.
    const wchar_t digit = stem[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
  }
  return false;
}

}  // namespace

bool IsDevicePath(std::wstring_view path) {
  if (path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/') &&
      (path[2] == L'.' || path[2] == L'?') && (path[3] == L'\\' || path[3] == L'/')) {
    // \\?\C:\... is an ordinary file path written without the length
    // limit; anything else in those namespaces is a device.
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && (rest[2] == L'\\' || rest[2] == L'/');
    const bool unc = SameLetters(rest.substr(0, 4), L"UNC\\");
    if (path[2] == L'.' || (!drive && !unc)) return true;
  }
  const size_t separator = path.find_last_of(L"\\/:");
  const std::wstring_view last = separator == std::wstring_view::npos ? path : path.substr(separator + 1);
  return IsReservedName(last);
}

}  // namespace keyloom::platform::windows
