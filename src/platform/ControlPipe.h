#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace keyloom::platform {

// The reading end of a named pipe that people and scripts outside the
// process write command lines into (the virtual keyboard's control).
// Whoever can write to it types on the keyboard, so only a pipe of this
// user's alone is ever opened.
class IControlPipe {
 public:
  enum class ReadResult {
    Data,     // `got` bytes arrived
    Drained,  // nothing waits now; the handle signals when more comes
    Ended,    // nothing ever will again (the reason in `why`)
  };

  virtual ~IControlPipe() = default;

  // What an event loop watches for input (a file descriptor on Linux).
  virtual intptr_t Handle() const = 0;

  // Takes up to `size` bytes of what waits, never blocking.
  virtual ReadResult Read(char* buffer, size_t size, size_t* got, std::string* why) = 0;
};

// Opens the pipe at `path` (made first, for its owner alone, when nothing is
// there) for reading without blocking. Null with the reason in `why` when the
// path holds anything but a named pipe of this user's that nobody else may
// open. Defined by the backend.
std::unique_ptr<IControlPipe> OpenControlPipe(const std::string& path, std::string* why);

}  // namespace keyloom::platform
