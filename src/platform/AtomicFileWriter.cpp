#include "platform/AtomicFileWriter.h"

namespace keyloom::platform {

bool IAtomicFileWriter::CreateNew(const std::string&, std::string_view) {
  SetLastFileStatus({FileFault::Other, 0});
  return false;
}

FileStatus IAtomicFileWriter::CheckPlace(const std::string&) const { return {}; }

IAtomicFileWriter& SystemAtomicFileWriter() {
  static IAtomicFileWriter* const system = MakeAtomicFileWriter().release();
  return *system;
}

}  // namespace keyloom::platform
