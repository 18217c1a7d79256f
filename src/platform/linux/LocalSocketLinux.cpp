#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/LocalSocket.h"

namespace keyloom::platform {
namespace {

// While the process has no descriptor to spare, a connection that came in
// waits in the socket's queue: accepting pauses this long, since the socket
// would report it ready again at once.
constexpr int kAcceptPauseMs = 500;
constexpr size_t kReadChunk = 4096;

bool AddressOf(const QByteArray& path, sockaddr_un& address, socklen_t& size) {
  address = {};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(path.size()) + 1);
  return true;
}

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Waits for `events` on `fd` until `deadline`; false when the time is up.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int waited = ::poll(&entry, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    if (waited > 0) return true;
    if (waited == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// LocalConnection

struct LocalConnection::Impl {
  explicit Impl(int descriptor) : fd(descriptor) {}
  int fd;
  QSocketNotifier* reader = nullptr;
  QSocketNotifier* writer = nullptr;
  QByteArray received;
  QByteArray outgoing;
  bool ended = false;
};

LocalConnection::LocalConnection(Impl* impl, QObject* parent) : QObject(parent), impl_(impl) {
  impl_->reader = new QSocketNotifier(static_cast<qintptr>(impl_->fd), QSocketNotifier::Read, this);
  connect(impl_->reader, &QSocketNotifier::activated, this, [this] {
    bool more = false;
    bool gone = false;
    char chunk[kReadChunk];
    for (;;) {
      const ssize_t got = ::recv(impl_->fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        impl_->received.append(chunk, got);
        more = true;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
    // What came before the peer hung up is still its request.
    if (more) emit received();
    if (gone && !impl_->ended) Abort();
  });
}

LocalConnection::~LocalConnection() {
  delete impl_->reader;
  delete impl_->writer;
  if (impl_->fd >= 0) ::close(impl_->fd);
  delete impl_;
}

intptr_t LocalConnection::Descriptor() const { return impl_->fd; }

QByteArray LocalConnection::TakeReceived() { return std::exchange(impl_->received, {}); }

void LocalConnection::AnswerAndClose(const QByteArray& bytes) {
  if (impl_->ended) return;
  impl_->reader->setEnabled(false);
  impl_->outgoing = bytes;
  auto sendSome = [this] {
    while (!impl_->outgoing.isEmpty()) {
      const ssize_t sent = ::send(impl_->fd, impl_->outgoing.constData(), static_cast<size_t>(impl_->outgoing.size()),
                                  MSG_NOSIGNAL);
      if (sent > 0) {
        impl_->outgoing.remove(0, sent);
        continue;
      }
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest when the peer reads
      break;  // the peer is gone
    }
    Abort();
  };
  impl_->writer = new QSocketNotifier(static_cast<qintptr>(impl_->fd), QSocketNotifier::Write, this);
  impl_->writer->setEnabled(false);
  connect(impl_->writer, &QSocketNotifier::activated, this, sendSome);
  sendSome();
  if (!impl_->ended) impl_->writer->setEnabled(true);
}

void LocalConnection::Abort() {
  if (impl_->ended) return;
  impl_->ended = true;
  impl_->reader->setEnabled(false);
  if (impl_->writer != nullptr) impl_->writer->setEnabled(false);
  // What was sent stays readable at the other end after the close.
  ::close(impl_->fd);
  impl_->fd = -1;
  emit closed();
}

// ---------------------------------------------------------------------------
// LocalServer

struct LocalServer::Impl {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QString error;
  std::deque<LocalConnection*> pending;
  // The socket file this server made, to delete it when done: only while it
  // is still that very file.
  QByteArray path;
  dev_t device = 0;
  ino_t inode = 0;

  void Close() {
    delete notifier;
    notifier = nullptr;
    if (fd >= 0) ::close(fd);
    fd = -1;
    struct stat st {};
    if (!path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == device &&
        st.st_ino == inode)
      ::unlink(path.constData());
    path.clear();
  }
};

LocalServer::LocalServer(QObject* parent) : QObject(parent), impl_(new Impl) {}

LocalServer::~LocalServer() {
  impl_->Close();
  delete impl_;
}

bool LocalServer::Listen(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  socklen_t size = 0;
  if (!AddressOf(name, address, size)) {
    impl_->error = QStringLiteral("the path is too long for a local socket");
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    impl_->error = SystemError(errno);
    return false;
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    impl_->error = SystemError(errno);
    ::close(fd);
    return false;
  }
  // Only this user may connect. The folder is the user's own already, and
  // every connection's peer is checked besides.
  struct stat made {};
  if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::lstat(name.constData(), &made) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    impl_->error = SystemError(errno);
    ::unlink(name.constData());
    ::close(fd);
    return false;
  }
  impl_->Close();
  impl_->fd = fd;
  impl_->path = name;
  impl_->device = made.st_dev;
  impl_->inode = made.st_ino;
  impl_->notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  connect(impl_->notifier, &QSocketNotifier::activated, this, [this] {
    size_t taken = 0;
    for (;;) {
      const int connection = ::accept4(impl_->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (connection >= 0) {
        impl_->pending.push_back(new LocalConnection(new LocalConnection::Impl(connection), this));
        ++taken;
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The server goes on listening; only this pause has a timer.
        QSocketNotifier* notifier = impl_->notifier;
        notifier->setEnabled(false);
        QTimer::singleShot(kAcceptPauseMs, notifier, [notifier] { notifier->setEnabled(true); });
      }
      break;
    }
    if (taken > 0) emit newConnection();
  });
  return true;
}

bool LocalServer::IsListening() const { return impl_->fd >= 0; }

QString LocalServer::ErrorString() const { return impl_->error; }

LocalConnection* LocalServer::NextPendingConnection() {
  if (impl_->pending.empty()) return nullptr;
  LocalConnection* next = impl_->pending.front();
  impl_->pending.pop_front();
  return next;
}

// ---------------------------------------------------------------------------
// LocalClient

struct LocalClient::Impl {
  int fd = -1;
  QByteArray buffered;
};

LocalClient::LocalClient() : impl_(new Impl) {}

LocalClient::~LocalClient() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  delete impl_;
}

bool LocalClient::Connect(const QString& path, int timeoutMs) {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
  sockaddr_un address{};
  socklen_t size = 0;
  if (!AddressOf(QFile::encodeName(path), address, size)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A server whose queue is full keeps a blocking connect waiting, for as
  // long as the send time-out allows.
  const int ms = std::max(1, timeoutMs);  // 0 would wait for ever
  const timeval wait{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    ::close(fd);
    return false;
  }
  impl_->fd = fd;
  return true;
}

intptr_t LocalClient::Descriptor() const { return impl_->fd; }

bool LocalClient::Send(const QByteArray& bytes, int timeoutMs) {
  if (impl_->fd < 0) return false;
  const QDeadlineTimer deadline(timeoutMs);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = ::send(impl_->fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done += sent;
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(impl_->fd, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

std::optional<QByteArray> LocalClient::ReceiveLine(qint64 most, int timeoutMs) {
  if (impl_->fd < 0) return std::nullopt;
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const qsizetype end = impl_->buffered.indexOf('\n');
    if (end >= 0) {
      if (end + 1 > most) return std::nullopt;
      QByteArray line = impl_->buffered.left(end + 1);
      impl_->buffered.remove(0, end + 1);
      return line;
    }
    if (impl_->buffered.size() > most) return std::nullopt;
    char chunk[kReadChunk];
    const ssize_t got = ::recv(impl_->fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) {
      impl_->buffered.append(chunk, got);
      continue;
    }
    if (got == 0) return std::nullopt;  // hung up without a whole line
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(impl_->fd, POLLIN, deadline)) return std::nullopt;
  }
}

}  // namespace keyloom::platform
