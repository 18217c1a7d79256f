#include <windows.h>

#include <cerrno>

#include "platform/FolderEntries.h"
#include "platform/windows/DeviceNames.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform {
namespace {

FileStatus Fail(FileStatus status) {
  SetLastFileStatus(status);
  return status;
}

FileStatus Result(BOOL done) {
  return done ? FileStatus{} : Fail(windows::FileStatusFromWin32Error(GetLastError()));
}

// The name's own attributes: a reparse point is not followed by this call.
EntryKind Kind(const std::wstring& wide) {
  if (windows::IsDevicePath(wide)) return EntryKind::Other;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY
               ? EntryKind::Missing
               : EntryKind::Other;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

}  // namespace

EntryKind LookAtEntry(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !windows::WidenUtf8(path, wide)) return EntryKind::Missing;
  return Kind(wide);
}

FileStatus MakeFolder(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !windows::WidenUtf8(path, wide)) return Fail(FileStatus::FromErrno(ENOENT));
  if (windows::IsDevicePath(wide)) return Fail({FileFault::NotRegular, 0});
  // The folder inherits the permissions of the one above it: the user's
  // own application data.
  return Result(CreateDirectoryW(wide.c_str(), nullptr));
}

FileStatus RemoveEmptyFolder(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !windows::WidenUtf8(path, wide)) return Fail(FileStatus::FromErrno(ENOENT));
  // RemoveDirectoryW removes a junction or a folder link itself; only a
  // real folder is removed here.
  if (Kind(wide) != EntryKind::Folder) return Fail({FileFault::NotRegular, 0});
  return Result(RemoveDirectoryW(wide.c_str()));
}

FileStatus RemoveRegularFile(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !windows::WidenUtf8(path, wide)) return Fail(FileStatus::FromErrno(ENOENT));
  if (Kind(wide) != EntryKind::File) return Fail({FileFault::NotRegular, 0});
  return Result(DeleteFileW(wide.c_str()));
}

}  // namespace keyloom::platform
