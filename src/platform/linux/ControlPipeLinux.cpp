#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ControlPipe.h"

namespace keyloom::platform {
namespace {

class FifoControlPipe : public IControlPipe {
 public:
  explicit FifoControlPipe(int fd) : fd_(fd) {}
  ~FifoControlPipe() override { ::close(fd_); }

  intptr_t Handle() const override { return fd_; }

  ReadResult Read(char* buffer, size_t size, size_t* got, std::string* why) override {
    *got = 0;
    for (;;) {
      const ssize_t read = ::read(fd_, buffer, size);
      if (read > 0) {
        *got = static_cast<size_t>(read);
        return ReadResult::Data;
      }
      if (read < 0 && errno == EINTR) continue;
      if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::Drained;
      // End of input (which this end's own write side rules out) or a read
      // error: either would report the pipe readable again at once, for ever.
      *why = read == 0 ? "end of input" : std::strerror(errno);
      return ReadResult::Ended;
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<IControlPipe> OpenControlPipe(const std::string& path, std::string* why) {
  const auto fail = [why](std::string reason) {
    *why = std::move(reason);
    return nullptr;
  };
  // Only a pipe is opened at all: opening a device node can have effects of
  // its own, a regular file would read as ready forever, and an endless one
  // (/dev/zero) would never stop coming.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail(std::strerror(errno));
    if (::mkfifo(path.c_str(), 0600) != 0) return fail(std::string("cannot make it: ") + std::strerror(errno));
    if (::lstat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  }
  if (!S_ISFIFO(info.st_mode)) return fail("it is not a named pipe");
  // Opened for writing too, so the pipe never reports end-of-file between
  // two writers and the event loop does not spin. O_NOFOLLOW: a link swapped
  // in since the look above is not followed.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(std::strerror(errno));
  // The checks that count are on what was opened, not on the name.
  const char* refused = nullptr;
  if (::fstat(fd, &info) != 0) refused = "cannot examine it";
  else if (!S_ISFIFO(info.st_mode)) refused = "it is not a named pipe";
  else if (info.st_uid != ::geteuid()) refused = "it belongs to another user";
  else if ((info.st_mode & 077) != 0) refused = "others may write to it (chmod 600 makes it private)";
  if (refused) {
    ::close(fd);
    return fail(refused);
  }
  return std::make_unique<FifoControlPipe>(fd);
}

bool WriteToControlPipe(const std::string& path, std::string_view bytes, uint32_t timeoutMs, std::string* why) {
  // Without a reader the open fails at once (ENXIO) rather than waiting for
  // one; a FIFO keyloom listens on always has one. Missing or unread, it is
  // tried again until the time is up: keyloom may be starting.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) break;
    const int error = errno;
    if ((error != ENXIO && error != ENOENT) || std::chrono::steady_clock::now() >= deadline) {
      *why = error == ENXIO || error == ENOENT ? "nobody serves the pipe" : std::strerror(error);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
    ::close(fd);
    *why = "it is not a named pipe";
    return false;
  }
  // Blocking from here: a full pipe waits for keyloom to read.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  ::close(fd);
  return true;
}

}  // namespace keyloom::platform
