#pragma once

#include <string>

namespace keyloom::platform {

// The account's home folder as the user database has it, for when HOME is
// not set (a service, say). Empty when the system cannot tell.
std::string AccountHomeFolder();

// Whether this process may create and replace files in `folder`.
bool FolderIsWritable(const std::string& folder);

}  // namespace keyloom::platform
