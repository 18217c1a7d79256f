#include "config/FolderPath.h"

namespace keyloom {

char FolderSeparator(const std::string& folder) {
  const bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  return backslashes ? '\\' : '/';
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  const char separator = FolderSeparator(folder);
  if (!folder.empty() && folder.back() == separator) return folder + name;
  return folder + separator + name;
}

}  // namespace keyloom
