#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace keyloom::platform {

// Replaces a data file whole so that a crash or a power loss at any moment
// leaves either the old content or the new one on disk, never a torn mix.
class IAtomicFileWriter {
 public:
  virtual ~IAtomicFileWriter() = default;

  // Writes `bytes` as the new content of `path`. True only when the new
  // content is in place; on false the previous file is untouched and
  // LastFileStatus() says why. Only a regular file (or a missing one) is
  // ever replaced; a symbolic link is refused (FileStatus::SymbolicLink),
  // whatever it leads to.
  virtual bool Write(const std::string& path, std::string_view bytes) = 0;

  // Writes `bytes` as a new file `path`, readable by its owner only, and
  // fails when the name is taken: nothing existing is ever replaced. A
  // writer that cannot create files says so (false).
  virtual bool CreateNew(const std::string& path, std::string_view bytes);

  // Whether `path` lies where this writer writes at all: ok, or why not. A
  // writer kept to real folders under one folder refuses a path that leads
  // through a symbolic link or a file; a data file it refuses is neither
  // read nor written (ModelFile leaves it alone). The system's writer
  // refuses no place; Write and CreateNew still refuse what they refuse.
  virtual FileStatus CheckPlace(const std::string& path) const;
};

// The system's writer: a temporary file in the target's folder, flushed to
// the disk, then renamed over the target. The temporary file has no name
// until it is complete where the file system allows it, so a crash leaves
// nothing behind. Defined by the backend.
std::unique_ptr<IAtomicFileWriter> MakeAtomicFileWriter();

// The system's writer of the whole process, made on first use and never
// freed: what a model file saves through unless it is given another writer.
// Nothing can put another in its place; a writer with faults for a test is
// handed to the model it tests (ModelFile::SetWriter).
IAtomicFileWriter& SystemAtomicFileWriter();

// Removes the temporary files that saves of `path` left behind when the
// program died during them: only names of the writer's own pattern, and
// only files older than this process. Returns how many went.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace keyloom::platform
