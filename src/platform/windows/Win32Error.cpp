#include "platform/windows/Win32Error.h"

#include <windows.h>

namespace keyloom::platform::windows {

FileStatus FileStatusFromWin32Error(uint32_t error) {
  const int code = static_cast<int>(error);
  switch (error) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return {FileFault::Missing, code};
    case ERROR_WRITE_PROTECT:
      return {FileFault::ReadOnly, code};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {FileFault::NoPermission, code};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {FileFault::DiskFull, code};
    case ERROR_FILE_TOO_LARGE:
      return {FileFault::TooLarge, code};
    case ERROR_DIRECTORY:
      return {FileFault::NotRegular, code};
    default:
      return {FileFault::Other, code};
  }
}

}  // namespace keyloom::platform::windows
