#include "support/ProgramCopy.h"

#include "support/TestPaths.h"

namespace keyloom::test {

void CopyProgramFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const fs::path built = ProgramPath();
  fs::copy_file(built / "keyloom", folder / "keyloom");
  fs::copy(built / "uires", folder / "uires", fs::copy_options::recursive);
  fs::copy_file(fs::path(SourcePath("config.xml")), folder / "config.xml");
}

}  // namespace keyloom::test
