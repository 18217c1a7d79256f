#include "config/ConfinedFileWriter.h"

#include <cerrno>

#include "config/FolderPath.h"
#include "platform/FolderEntries.h"

namespace keyloom {

ConfinedFileWriter::ConfinedFileWriter(std::string root, platform::IAtomicFileWriter* target)
    : root_(std::move(root)), target_(target) {}

platform::IAtomicFileWriter& ConfinedFileWriter::Target() const {
  return target_ != nullptr ? *target_ : platform::SystemAtomicFileWriter();
}

platform::FileStatus ConfinedFileWriter::CheckPlace(const std::string& path) const {
  const char separator = FolderSeparator(root_);
  const platform::FileStatus outside{platform::FileFault::NoPermission, EACCES};
  std::string folder = root_;
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return outside;
  size_t at = folder.size();
  if (folder.back() != separator) {
    if (path[at] != separator) return outside;
    ++at;
  }
  // Each folder on the way, the root's own name aside; the last name is the
  // file's, which the target looks at itself.
  for (;;) {
    const size_t next = path.find(separator, at);
    const std::string_view name = std::string_view(path).substr(at, next == std::string::npos ? path.size() - at : next - at);
    if (name.empty() || name == "." || name == "..") return outside;
    if (next == std::string::npos) break;
    folder = PathInFolder(folder, std::string(name));
    switch (platform::LookAtEntry(folder)) {
      case platform::EntryKind::Folder:
        break;
      case platform::EntryKind::Missing:
        // Nothing below can exist: a read finds no file, a write fails.
        return Target().CheckPlace(path);
      case platform::EntryKind::Link:
        return platform::FileStatus::SymbolicLink();
      case platform::EntryKind::File:
      case platform::EntryKind::Other:
        return platform::FileStatus::FromErrno(ENOTDIR);
    }
    at = next + 1;
  }
  return Target().CheckPlace(path);
}

bool ConfinedFileWriter::Write(const std::string& path, std::string_view bytes) {
  const platform::FileStatus place = CheckPlace(path);
  if (!place.ok()) {
    platform::SetLastFileStatus(place);
    return false;
  }
  return Target().Write(path, bytes);
}

bool ConfinedFileWriter::CreateNew(const std::string& path, std::string_view bytes) {
  const platform::FileStatus place = CheckPlace(path);
  if (!place.ok()) {
    platform::SetLastFileStatus(place);
    return false;
  }
  return Target().CreateNew(path, bytes);
}

}  // namespace keyloom
