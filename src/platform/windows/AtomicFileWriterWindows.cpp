#include <windows.h>

#include <functional>
#include <random>

#include "platform/windows/AtomicFileWriterWindows.h"
#include "platform/windows/DeviceNames.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform {
namespace {

constexpr wchar_t kTempInfix[] = L".tmp-";
constexpr size_t kTempSuffixLength = 6;

bool Fail(FileStatus status) {
  SetLastFileStatus(status);
  return false;
}

bool FailWithError(DWORD error) { return Fail(windows::FileStatusFromWin32Error(error)); }
bool FailWithLastError() { return FailWithError(GetLastError()); }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
  }

 private:
  HANDLE handle_;
};

struct Place {
  std::wstring folder;  // with its trailing separator, or empty
  std::wstring base;
};

Place Split(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  if (separator == std::wstring::npos) return {L"", path};
  return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// ".<base>.tmp-XXXXXX": recognisably the writer's own.
std::wstring TempPrefix(const Place& place) { return place.folder + L"." + place.base + kTempInfix; }

// Only a regular file on a disk is replaced, and never through a symbolic
// link or another reparse point: it leads to a file that is not the
// writer's to replace. `exists` says whether there is a file to replace.
bool Examine(const std::wstring& path, std::wstring& real, bool& exists) {
  real = path;
  exists = false;
  // Not even opened: opening a device or a pipe can already do something.
  if (windows::IsDevicePath(path)) return Fail({FileFault::NotRegular, 0});
  // The name's own attributes: a link is not followed here.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return Fail(FileStatus::SymbolicLink());
  Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    return FailWithError(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail({FileFault::NotRegular, 0});
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Fail(FileStatus::SymbolicLink());
  exists = true;
  return true;
}

// The new content, complete and flushed to the disk, under a fresh
// temporary name in the target's folder (a rename is atomic only within one
// volume). Removed again unless Forget() is called.
class TempFile {
 public:
  explicit TempFile(const Place& place) : place_(place) {}
  ~TempFile() {
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // `write` puts the content into the open file; false with the reason in
  // GetLastError().
  bool Fill(const std::function<bool(HANDLE)>& write) {
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
      std::wstring candidate = TempPrefix(place_);
      for (size_t i = 0; i < kTempSuffixLength; ++i) candidate.push_back(kLetters[random() % (std::size(kLetters) - 1)]);
      // CREATE_NEW: never write into a file someone else made under the name.
      Handle file(CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
      if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        return FailWithError(error);
      }
      name_ = candidate;
      if (!write(file.get())) return FailWithLastError();
      if (!FlushFileBuffers(file.get())) return FailWithLastError();
      return file.Close() || FailWithLastError();
    }
    return name_.empty() ? FailWithError(ERROR_FILE_EXISTS) : false;
  }

  const std::wstring& name() const { return name_; }
  void Forget() { name_.clear(); }

 private:
  Place place_;
  std::wstring name_;
};

}  // namespace

bool AtomicFileWriterWindows::WriteContent(void* file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(static_cast<HANDLE>(file), bytes.data() + done, chunk, &n, nullptr)) return false;
    done += n;
  }
  return true;
}

bool AtomicFileWriterWindows::Write(const std::string& requested, std::string_view bytes) {
  std::wstring wide;
  if (requested.empty() || !windows::WidenUtf8(requested, wide)) return FailWithError(ERROR_FILE_NOT_FOUND);
  std::wstring path;
  bool exists = false;
  if (!Examine(wide, path, exists)) return false;
  const Place place = Split(path);
  if (place.base.empty()) return Fail({FileFault::NotRegular, 0});
  TempFile temp(place);
  if (!temp.Fill([&](HANDLE file) { return WriteContent(file, bytes); })) return false;
  if (exists) {
    // ReplaceFileW keeps what the user gave the old file (its security
    // settings, attributes, alternate streams); when it cannot (another
    // volume under a link, a file system without it), a plain
    // write-through rename over the old file still replaces it whole.
    if (!ReplaceFileW(path.c_str(), temp.name().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr) &&
        !MoveFileExW(temp.name().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FailWithLastError();
    }
  } else if (!MoveFileExW(temp.name().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return FailWithLastError();
  }
  temp.Forget();
  return true;
}

bool AtomicFileWriterWindows::CreateNew(const std::string& requested, std::string_view bytes) {
  std::wstring path;
  if (requested.empty() || !windows::WidenUtf8(requested, path)) return FailWithError(ERROR_FILE_NOT_FOUND);
  const Place place = Split(path);
  if (place.base.empty()) return FailWithError(ERROR_FILE_NOT_FOUND);
  if (windows::IsDevicePath(path)) return Fail({FileFault::NotRegular, 0});
  TempFile temp(place);
  if (!temp.Fill([&](HANDLE file) { return WriteContent(file, bytes); })) return false;
  // Without MOVEFILE_REPLACE_EXISTING the rename fails on a taken name.
  if (!MoveFileExW(temp.name().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) return FailWithLastError();
  temp.Forget();
  return true;
}

namespace {

ULONGLONG AsNumber(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// When this process began: a temporary file last written before then
// belongs to a save that died with its process.
ULONGLONG ProcessStart() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return AsNumber(created);
}

}  // namespace

std::unique_ptr<IAtomicFileWriter> MakeAtomicFileWriter() {
  return std::make_unique<AtomicFileWriterWindows>();
}

int RemoveStaleTemporaries(const std::string& requested) {
  std::wstring path;
  if (requested.empty() || !windows::WidenUtf8(requested, path)) return 0;
  const Place place = Split(path);
  if (place.base.empty()) return 0;
  const std::wstring prefix = TempPrefix(place);
  const ULONGLONG start = ProcessStart();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  const std::wstring ownPrefix = L"." + place.base + kTempInfix;
  do {
    const std::wstring name = found.cFileName;
    // The wildcard also matches short (8.3) names: check the real one.
    const bool ours = name.size() == ownPrefix.size() + kTempSuffixLength && name.compare(0, ownPrefix.size(), ownPrefix) == 0;
    const bool plainFile = !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (ours && plainFile && AsNumber(found.ftLastWriteTime) < start && DeleteFileW((place.folder + name).c_str()))
      ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

}  // namespace keyloom::platform
