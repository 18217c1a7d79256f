#pragma once

#include <cstddef>
#include <memory>

#include "platform/AtomicFileWriter.h"

namespace keyloom::test {

// The system's atomic writer on a disk that fills up after `room` bytes of a
// file's new content: the writes that need more fail as a full disk fails
// them (DiskFull), so a test can prove that a failed save never damages the
// file it was replacing. Defined for each backend, beside its writer.
std::unique_ptr<platform::IAtomicFileWriter> MakeFullDiskFileWriter(size_t room);

}  // namespace keyloom::test
