// The local socket on Windows is a named pipe, served through Qt's local
// server: it listens with the user's access alone, overlapped, in the event
// loop.
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>

#include "platform/LocalSocket.h"

namespace keyloom::platform {
namespace {

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

}  // namespace

// ---------------------------------------------------------------------------
// LocalConnection

struct LocalConnection::Impl {
  explicit Impl(QLocalSocket* s) : socket(s) {}
  QLocalSocket* socket;
  bool answered = false;
  bool ended = false;
};

LocalConnection::LocalConnection(Impl* impl, QObject* parent) : QObject(parent), impl_(impl) {
  impl_->socket->setParent(this);
  connect(impl_->socket, &QLocalSocket::readyRead, this, [this] {
    if (impl_->answered || impl_->ended) {
      impl_->socket->readAll();  // nothing is read after the answer
      return;
    }
    emit received();
  });
  connect(impl_->socket, &QLocalSocket::disconnected, this, [this] {
    if (impl_->ended) return;
    impl_->ended = true;
    emit closed();
  });
}

LocalConnection::~LocalConnection() { delete impl_; }

intptr_t LocalConnection::Descriptor() const { return static_cast<intptr_t>(impl_->socket->socketDescriptor()); }

QByteArray LocalConnection::TakeReceived() { return impl_->socket->readAll(); }

void LocalConnection::AnswerAndClose(const QByteArray& bytes) {
  if (impl_->answered || impl_->ended) return;
  impl_->answered = true;
  impl_->socket->write(bytes);
  impl_->socket->flush();
  // Hangs up once the answer has gone; then `disconnected` says it ended.
  impl_->socket->disconnectFromServer();
}

void LocalConnection::Abort() {
  if (impl_->ended) return;
  impl_->ended = true;
  impl_->socket->abort();
  emit closed();
}

// ---------------------------------------------------------------------------
// LocalServer

struct LocalServer::Impl {
  QLocalServer* server = nullptr;
  QString error;
};

LocalServer::LocalServer(QObject* parent) : QObject(parent), impl_(new Impl) {}

LocalServer::~LocalServer() { delete impl_; }

bool LocalServer::Listen(const QString& path) {
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    impl_->error = server->errorString();
    delete server;
    return false;
  }
  delete impl_->server;
  impl_->server = server;
  connect(server, &QLocalServer::newConnection, this, &LocalServer::newConnection);
  return true;
}

bool LocalServer::IsListening() const { return impl_->server != nullptr && impl_->server->isListening(); }

QString LocalServer::ErrorString() const { return impl_->error; }

LocalConnection* LocalServer::NextPendingConnection() {
  QLocalSocket* socket = impl_->server != nullptr ? impl_->server->nextPendingConnection() : nullptr;
  return socket != nullptr ? new LocalConnection(new LocalConnection::Impl(socket), this) : nullptr;
}

// ---------------------------------------------------------------------------
// LocalClient

struct LocalClient::Impl {
  QLocalSocket socket;
};

LocalClient::LocalClient() : impl_(new Impl) {}

LocalClient::~LocalClient() { delete impl_; }

bool LocalClient::Connect(const QString& path, int timeoutMs) {
  impl_->socket.abort();
  impl_->socket.connectToServer(path);
  return impl_->socket.waitForConnected(std::max(1, timeoutMs));
}

intptr_t LocalClient::Descriptor() const { return static_cast<intptr_t>(impl_->socket.socketDescriptor()); }

bool LocalClient::Send(const QByteArray& bytes, int) {
  // Written and flushed, not waited for: a server that answers and ends at
  // once (a quit) may close the pipe before the write is reported done, and
  // its answer is already on the way. Whatever is left goes out while the
  // answer is awaited.
  if (impl_->socket.write(bytes) != bytes.size()) return false;
  impl_->socket.flush();
  return true;
}

std::optional<QByteArray> LocalClient::ReceiveLine(qint64 most, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!impl_->socket.canReadLine()) {
    if (impl_->socket.bytesAvailable() > most || deadline.hasExpired() ||
        !impl_->socket.waitForReadyRead(std::max(1, Remaining(deadline))))
      return std::nullopt;
  }
  QByteArray line = impl_->socket.readLine(most + 1);
  if (!line.endsWith('\n')) return std::nullopt;
  return line;
}

}  // namespace keyloom::platform
