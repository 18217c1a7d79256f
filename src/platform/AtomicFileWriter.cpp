#include "platform/AtomicFileWriter.h"

namespace keyloom::platform {

bool IAtomicFileWriter::CreateNew(const std::string&, std::string_view) {
  SetLastFileStatus({FileFault::Other, 0});
  return false;
}

}  // namespace keyloom::platform
