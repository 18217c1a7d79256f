#include "platform/linux/LinuxShell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/Utf8.h"
#include "platform/linux/CommandLine.h"

namespace keyloom::platform::linux_input {
namespace {

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) platform::AppendUtf8(out, static_cast<char32_t>(wc));
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable `name` resolves to through PATH, as execvp would find it;
// empty when none. Resolved before fork, so the child only calls execv.
std::string FindInPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry names the current directory.
    const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

std::vector<char*> ArgvPointers(std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In a forked child: a clean signal state, no terminal input (and with
// `quiet` no output either), then exec.
[[noreturn]] void ExecChild(const std::string& program, char* const* argv, int errorPipe, bool quiet = false) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    if (quiet) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
  }
  execv(program.c_str(), argv);
  const int error = errno;
  if (errorPipe >= 0) (void)!write(errorPipe, &error, sizeof error);
  _exit(127);
}

// Starts `argv` with its input and output on /dev/null, without waiting for
// it; its process id once it has been executed, -1 when it could not be.
pid_t StartQuiet(const std::vector<std::string>& command) {
  if (command.empty()) return -1;
  const std::string program = FindInPath(command[0]);
  if (program.empty()) return -1;
  std::vector<std::string> argv = command;
  std::vector<char*> pointers = ArgvPointers(argv);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) ExecChild(program, pointers.data(), errorPipe[1], true);
  close(errorPipe[1]);
  if (child < 0) {
    close(errorPipe[0]);
    return -1;
  }
  int error = 0;
  ssize_t got;
  while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  if (got == 0) return child;  // the pipe closed on a successful exec
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

}  // namespace

struct LinuxShell::LockHelpers {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;  // guarded by mutex
  std::atomic<bool> reported{false};

  // The first failure only: a macro that locks on every press must not fill
  // the log with the same line.
  void ReportFailure(const std::string& what) {
    if (reported.exchange(true)) return;
    std::fprintf(stderr, "keyloom: could not lock the session: %s; later failures are not reported\n",
                 what.c_str());
  }
};

LinuxShell::LinuxShell(std::vector<std::string> lockCommand)
    : lockCommand_(std::move(lockCommand)), lockHelpers_(std::make_shared<LockHelpers>()) {}

std::vector<std::string> LinuxShell::LaunchCommand(const std::string& path,
                                                   const std::string& arguments) {
  if (path.empty()) return {};
  if (IsExecutableFile(path) || (path.find('/') == std::string::npos && !FindInPath(path).empty())) {
    std::vector<std::string> argv{path};
    for (std::string& a : SplitArguments(arguments)) argv.push_back(std::move(a));
    return argv;
  }
  return {"xdg-open", path};
}

bool LinuxShell::Open(const std::wstring& path, const std::wstring& arguments) {
  return SpawnDetached(LaunchCommand(ToUtf8(path), ToUtf8(arguments)));
}

bool LinuxShell::LockWorkStation() {
  // Named by its program alone: its arguments are not keyloom's words.
  const std::string name = lockCommand_.empty() ? std::string() : lockCommand_.front();
  const pid_t child = StartQuiet(lockCommand_);
  if (child < 0) {
    lockHelpers_->ReportFailure("\"" + name + "\" could not be started");
    return false;
  }
  {
    std::lock_guard lock(lockHelpers_->mutex);
    ++lockHelpers_->running;
  }
  // Reaped by a thread of its own: the worker that plays the macro goes on
  // with the next step at once.
  std::thread([helpers = lockHelpers_, child, name] {
    int status = 0;
    pid_t done;
    while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == child && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      helpers->ReportFailure("\"" + name + "\" ended with status " + std::to_string(WEXITSTATUS(status)));
    } else if (done == child && WIFSIGNALED(status)) {
      helpers->ReportFailure("\"" + name + "\" was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    std::lock_guard lock(helpers->mutex);
    --helpers->running;
    helpers->ended.notify_all();
  }).detach();
  return true;
}

bool LinuxShell::WaitForLockCommands(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(lockHelpers_->mutex);
  return lockHelpers_->ended.wait_for(lock, timeout, [this] { return lockHelpers_->running == 0; });
}

bool SpawnDetached(const std::vector<std::string>& command) {
  if (command.empty()) return false;
  const std::string program = FindInPath(command[0]);
  if (program.empty()) return false;
  std::vector<std::string> argv = command;
  std::vector<char*> pointers = ArgvPointers(argv);
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(errorPipe[0]);
    close(errorPipe[1]);
    return false;
  }
  if (child == 0) {
    // The middle process ends at once, so the program is adopted by init (or
    // the session's subreaper) and keyloom never has to reap it.
    close(errorPipe[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    ExecChild(program, pointers.data(), errorPipe[1]);
  }
  close(errorPipe[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  // Nothing to read: the pipe closed on a successful exec.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

int RunAndWait(const std::vector<std::string>& command) {
  if (command.empty()) return -1;
  const std::string program = FindInPath(command[0]);
  if (program.empty()) return -1;
  std::vector<std::string> argv = command;
  std::vector<char*> pointers = ArgvPointers(argv);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) ExecChild(program, pointers.data(), -1);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace keyloom::platform::linux_input
