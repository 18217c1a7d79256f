#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace keyloom::platform {

class LocalConnection;

// A stream socket on the local machine that only processes of this user can
// reach: a socket file on Linux, a named pipe on Windows. keyloom's instance
// socket listens on one; each backend defines these classes whole.
//
// The server delivers into the event loop of the thread that made it; it
// wakes up only when a connection or its bytes arrive.
class LocalServer : public QObject {
  Q_OBJECT
 public:
  explicit LocalServer(QObject* parent = nullptr);
  ~LocalServer() override;

  // Listens at `path`, which must be free (see RemoveLeftoverSocket). False
  // when it cannot; ErrorString() says why. The server deletes its socket
  // when it goes (Windows: the pipe goes with it).
  bool Listen(const QString& path);
  bool IsListening() const;
  QString ErrorString() const;

  // The next connection that came in, or null when there is none. It is a
  // child of the server; the caller deletes it when done.
  LocalConnection* NextPendingConnection();

 signals:
  void newConnection();

 private:
  struct Impl;
  Impl* impl_;
};

// One connection a LocalServer took.
class LocalConnection : public QObject {
  Q_OBJECT
 public:
  ~LocalConnection() override;

  // The system's handle for the connection, for the peer checks of
  // platform/LocalPeer.h.
  intptr_t Descriptor() const;
  // What has arrived since the last call; never waits.
  QByteArray TakeReceived();
  // Sends `bytes` and hangs up once they are sent or the peer is gone.
  // Nothing is read any more.
  void AnswerAndClose(const QByteArray& bytes);
  // Hangs up at once.
  void Abort();

 signals:
  // TakeReceived has something new.
  void received();
  // The connection ended (the peer hung up, an answer went out, or it was
  // aborted); delete it then.
  void closed();

 private:
  friend class LocalServer;
  struct Impl;
  explicit LocalConnection(Impl* impl, QObject* parent);
  Impl* impl_;
};

// The client's end: one connection, used blocking, for a program that asks
// something of the running instance and waits for the answer.
class LocalClient {
 public:
  LocalClient();
  ~LocalClient();
  LocalClient(const LocalClient&) = delete;
  LocalClient& operator=(const LocalClient&) = delete;

  // One attempt to connect to the server at `path`, waiting at most
  // `timeoutMs` when the server is busy. False when nobody listens there.
  bool Connect(const QString& path, int timeoutMs);
  intptr_t Descriptor() const;
  // Sends all of `bytes` within `timeoutMs`.
  bool Send(const QByteArray& bytes, int timeoutMs);
  // Reads up to and with the first newline, within `timeoutMs`. None when
  // the time is up, the peer hangs up first, or more than `most` bytes come
  // without a newline.
  std::optional<QByteArray> ReceiveLine(qint64 most, int timeoutMs);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace keyloom::platform
