#pragma once

#include <string>

#include "platform/FileStatus.h"

namespace keyloom::platform {

// What stands under a name in a folder, looked at without following a
// symbolic link there: a link (on Windows any reparse point, a junction
// too) is a Link whatever it leads to.
enum class EntryKind {
  Missing,  // nothing (or the folder above is missing or no folder)
  Folder,
  File,   // a regular file
  Link,
  Other,  // a pipe, a device, or a name that could not be looked at
};

EntryKind LookAtEntry(const std::string& path);

// Makes the folder `path`, open to its owner alone. Fails (EEXIST) when
// anything has the name already, a link included; nothing existing is
// changed.
FileStatus MakeFolder(const std::string& path);

// Removes `path` when it is an empty folder. A link, even one to an empty
// folder, and anything else are left as they are (NotRegular).
FileStatus RemoveEmptyFolder(const std::string& path);

// Removes `path` when it is a regular file. A link is left as it is, and so
// is what it leads to (NotRegular), as is anything else.
FileStatus RemoveRegularFile(const std::string& path);

}  // namespace keyloom::platform
