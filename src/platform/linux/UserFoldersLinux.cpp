#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace keyloom::platform {

std::string AccountHomeFolder() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return {};
  }
  return found->pw_dir;
}

bool FolderIsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

// The base-directory rules decide (XDG_CONFIG_HOME, else ~/.config).
std::string SystemConfigFolder() { return {}; }

bool DesktopReadsAutostartEntries() { return true; }

}  // namespace keyloom::platform
