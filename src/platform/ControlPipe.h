#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

  // What an event loop watches for input: on Linux a file descriptor that
  // polls readable, on Windows an event handle that is signalled while
  // Read would not answer Drained (data, or a writer come or gone).
  virtual intptr_t Handle() const = 0;

  // Takes up to `size` bytes of what waits, never blocking.
  virtual ReadResult Read(char* buffer, size_t size, size_t* got, std::string* why) = 0;
};

// Opens the pipe at `path` for reading without blocking. Defined by the
// backend:
// - Linux: `path` is a file name; a named pipe is made there, for its owner
//   alone, when nothing is there. Null with the reason in `why` when the
//   path holds anything but a named pipe of this user's that nobody else may
//   open.
// - Windows: `path` is a pipe name, \\.\pipe\<name>. keyloom serves it,
//   one writer after another, to this user's processes on this machine
//   alone. Null with the reason in `why` for another kind of name, or when
//   another program serves a pipe of that name already.
// Either way writers come and go: each writes some lines and hangs up, and
// the next one can connect (as `echo` into a named pipe does).
std::unique_ptr<IControlPipe> OpenControlPipe(const std::string& path, std::string* why);

// A writer's side, for a program or test that types on the virtual keyboard
// from outside keyloom: connects to the pipe at `path`, waiting up to
// `timeoutMs` while nobody serves it yet (keyloom is starting) or, on
// Windows, another writer has it; writes `bytes` whole and hangs up. False
// with the reason in `why` when nobody served the pipe in time or the write
// fails. Defined by the backend.
bool WriteToControlPipe(const std::string& path, std::string_view bytes, uint32_t timeoutMs, std::string* why);

}  // namespace keyloom::platform
