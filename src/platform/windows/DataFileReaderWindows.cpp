#include <windows.h>

#include <algorithm>

#include "platform/DataFileReader.h"
#include "platform/windows/DeviceNames.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform {
namespace {

FileStatus Failed(FileStatus status) {
  SetLastFileStatus(status);
  return status;
}

FileStatus FailedWithLastError() { return Failed(windows::FileStatusFromWin32Error(GetLastError())); }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

FileStatus ReadDataFile(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  std::wstring wide;
  if (path.empty() || !windows::WidenUtf8(path, wide)) return Failed({FileFault::Missing, 0});
  // Looked at before opening: opening a pipe connects to its server, and a
  // device name (CON, COM1) reaches the device.
  if (windows::IsDevicePath(wide)) return Failed({FileFault::NotRegular, 0});
  WIN32_FILE_ATTRIBUTE_DATA named{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &named)) return FailedWithLastError();
  if (named.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failed({FileFault::NotRegular, 0});

  // Others may go on reading, writing, even replacing the file meanwhile:
  // keyloom's own saves replace it by rename, which must not fail because a
  // read is under way.
  Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return FailedWithLastError();
  // What was opened, not what the name looked like a moment ago.
  BY_HANDLE_FILE_INFORMATION opened{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &opened) ||
      (opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failed({FileFault::NotRegular, 0});
  }
  const unsigned long long size = (static_cast<unsigned long long>(opened.nFileSizeHigh) << 32) | opened.nFileSizeLow;
  if (size > limit) return Failed({FileFault::TooLarge, 0});

  // The size is a hint only: the file may grow while it is read. Reading
  // stops at its end or one byte past the limit, whichever comes first.
  bytes.resize(static_cast<size_t>(size) + 1);
  size_t done = 0;
  FileStatus status;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(limit + 1, bytes.size() * 2));
    }
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) {
      status = windows::FileStatusFromWin32Error(GetLastError());
      break;
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  if (status.ok() && done > limit) status = {FileFault::TooLarge, 0};
  if (!status.ok()) {
    bytes.clear();
    return Failed(status);
  }
  return status;
}

}  // namespace keyloom::platform
