#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace keyloom::platform::linux_input {

// "open" and the session lock on a Linux desktop. A program starts detached
// (its own session, no zombie left behind) with the action's arguments split
// as its command line; anything else opens with the desktop's default
// handler (xdg-open). The lock asks logind through loginctl.
class LinuxShell : public IShell {
 public:
  // `lockCommand`: the helper that locks the session (tests pass their own).
  explicit LinuxShell(std::vector<std::string> lockCommand = {"loginctl", "lock-session"});

  bool Open(const std::wstring& path, const std::wstring& arguments) override;

  // Starts the lock helper and returns at once, so the macro's next step
  // plays without waiting for it; true when it started. Its output goes
  // nowhere. When it cannot start or ends with a failure, one line on
  // standard error says so in keyloom's words, the first time only.
  bool LockWorkStation() override;

  // Waits until every lock helper started so far has ended and been
  // reported on; false on time-out.
  bool WaitForLockCommands(std::chrono::milliseconds timeout) const;

  // The command line Open runs for `path`: the program and its split
  // arguments when `path` names an executable file (directly or through
  // PATH), otherwise xdg-open with the path. Empty for an empty path.
  static std::vector<std::string> LaunchCommand(const std::string& path,
                                                const std::string& arguments);

 private:
  struct LockHelpers;

  std::vector<std::string> lockCommand_;
  // Shared with the threads that wait for the helpers, which may outlive
  // the shell.
  std::shared_ptr<LockHelpers> lockHelpers_;
};

// Starts `argv` detached from keyloom; true once the program has been
// executed (false when it cannot be found or started).
bool SpawnDetached(const std::vector<std::string>& argv);

// Runs `argv` and waits for it; its exit status, or -1 when it could not run.
int RunAndWait(const std::vector<std::string>& argv);

}  // namespace keyloom::platform::linux_input
