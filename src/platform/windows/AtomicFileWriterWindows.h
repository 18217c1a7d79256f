#pragma once

#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"

namespace keyloom::platform {

// The Windows writer: the new content goes into a temporary file in the
// target's folder, is flushed to the disk, and then replaces the target
// (ReplaceFileW, else MoveFileExW with MOVEFILE_WRITE_THROUGH).
class AtomicFileWriterWindows : public IAtomicFileWriter {
 public:
  bool Write(const std::string& path, std::string_view bytes) override;
  bool CreateNew(const std::string& path, std::string_view bytes) override;

 protected:
  // Writes the whole content into the open temporary file (a HANDLE);
  // false with the reason in GetLastError() when it cannot. The one step a
  // test may replace, to stage a disk that fills up part way through.
  virtual bool WriteContent(void* file, std::string_view bytes);
};

}  // namespace keyloom::platform
