#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FolderEntries.h"

namespace keyloom::platform {
namespace {

FileStatus Result(int result) {
  const FileStatus status = result == 0 ? FileStatus{} : FileStatus::FromErrno(errno);
  if (!status.ok()) SetLastFileStatus(status);
  return status;
}

FileStatus Refused() {
  const FileStatus status{FileFault::NotRegular, 0};
  SetLastFileStatus(status);
  return status;
}

}  // namespace

EntryKind LookAtEntry(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
  }
  if (S_ISLNK(entry.st_mode)) return EntryKind::Link;
  if (S_ISDIR(entry.st_mode)) return EntryKind::Folder;
  if (S_ISREG(entry.st_mode)) return EntryKind::File;
  return EntryKind::Other;
}

FileStatus MakeFolder(const std::string& path) { return Result(::mkdir(path.c_str(), 0700)); }

FileStatus RemoveEmptyFolder(const std::string& path) {
  // rmdir refuses a link by itself (ENOTDIR); looked at first all the same,
  // so the answer does not depend on that.
  if (LookAtEntry(path) != EntryKind::Folder) return Refused();
  return Result(::rmdir(path.c_str()));
}

FileStatus RemoveRegularFile(const std::string& path) {
  if (LookAtEntry(path) != EntryKind::File) return Refused();
  return Result(::unlink(path.c_str()));
}

}  // namespace keyloom::platform
