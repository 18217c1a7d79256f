#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <optional>

#include "platform/UserFolders.h"
#include "platform/windows/FolderRules.h"
#include "platform/windows/Utf16.h"

namespace keyloom::platform {
namespace {

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::wstring folder;
  // Not verified: a roaming folder on a server that is away still names
  // where the files belong.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::optional<std::wstring> Environment(const wchar_t* name) {
  if (const wchar_t* value = _wgetenv(name)) return std::wstring(value);
  return std::nullopt;
}

std::string Utf8(const std::wstring& wide) {
  std::string utf8;
  return windows::NarrowToUtf8(wide, utf8) ? utf8 : std::string();
}

}  // namespace

// The user profile folder ("C:\Users\<name>").
std::string AccountHomeFolder() { return Utf8(KnownFolder(FOLDERID_Profile)); }

// Access rights, not the read-only attribute, decide on Windows (a folder's
// read-only attribute means nothing to its files), and only the system can
// weigh them: a file is made there, and goes again when its handle closes.
bool FolderIsWritable(const std::string& folder) {
  std::wstring wide;
  if (folder.empty() || !windows::WidenUtf8(folder, wide)) return false;
  if (wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::wstring probe = wide + L".keyloom-write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(GetTickCount64() + attempt);
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    // A name taken by chance is tried again; anything else is the answer.
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool DesktopReadsAutostartEntries() { return false; }

std::string SystemConfigFolder() {
  return Utf8(windows::ConfigFolderFrom(Environment(L"APPDATA"), KnownFolder(FOLDERID_RoamingAppData)));
}

}  // namespace keyloom::platform
