#include <windows.h>

#include "platform/ExecutableFolder.h"
#include "platform/windows/FolderRules.h"
#include "platform/windows/Utf16.h"

namespace keyloom::platform {

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A name that filled the buffer may have been cut short.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  std::string folder;
  // UTF-8 is what the engine hands the wide file functions; a name with an
  // unpaired surrogate has none, and the caller falls back to Qt's.
  if (!windows::NarrowToUtf8(windows::FolderOfModulePath(path), folder)) return {};
  return folder;
}

// Every folder name the system gives is Unicode text already; only bytes
// that are not UTF-8 (which no Windows name converts to) have no name.
std::string TextSafeFolderPath(const std::string& folder) {
  std::wstring wide;
  return windows::WidenUtf8(folder, wide) ? folder : std::string();
}

}  // namespace keyloom::platform
