#include "support/TestPaths.h"

namespace keyloom::test {
namespace {

std::string Under(std::string folder, std::string_view relative) {
  if (!relative.empty()) folder.append("/").append(relative);
  return folder;
}

}  // namespace

std::string SourcePath(std::string_view relative) { return Under(KEYLOOM_SOURCE_DIR, relative); }

std::string ProgramPath(std::string_view relative) { return Under(KEYLOOM_PROGRAM_DIR, relative); }

}  // namespace keyloom::test
