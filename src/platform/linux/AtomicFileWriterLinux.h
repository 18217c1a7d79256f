#pragma once

#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"

namespace keyloom::platform {

// The Linux writer: the new content goes into a nameless file (O_TMPFILE)
// or, where the file system has none, a temporary one in the target's
// folder, is flushed to the disk and then renamed over the target.
class AtomicFileWriterLinux : public IAtomicFileWriter {
 public:
  bool Write(const std::string& path, std::string_view bytes) override;
  bool CreateNew(const std::string& path, std::string_view bytes) override;

 protected:
  // Writes the whole content into the open temporary file; false with errno
  // set when it cannot. The one step a test may replace, to stage a disk
  // that fills up part way through.
  virtual bool WriteContent(int fd, std::string_view bytes);
};

}  // namespace keyloom::platform
