#pragma once

#include <string>

namespace keyloom {

// The separator a folder's own name uses: a backslash for a name written
// only with backslashes (a Windows folder as the system gave it), else '/'.
char FolderSeparator(const std::string& folder);

// `name` inside `folder` as keyloom names its data files: joined with the
// folder's own separator, and no second one when the folder ends with it
// ("/" and "C:\" stay roots).
std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace keyloom
