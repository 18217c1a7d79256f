#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace keyloom {

namespace platform {
class IInstanceLock;
class LocalConnection;
class LocalServer;
}

class WindowActivationOrder;

// One keyloom per user. The first instance holds an exclusive lock file in
// the user's private runtime folder (platform::FindRuntimeFolder) and
// listens on a local socket beside it, both named after the instance name.
// On Windows the "folder" is a stem per user and session, the lock a named
// mutex and the socket a named pipe, both named from it.
// A later start finds the lock, asks the first over the socket to raise
// every top-level window that carries the instance-name property (restore
// it when minimised, show it when hidden, bring it to the front), and ends.
//
// The socket speaks lines: a request is one line, a verb and its arguments
// separated by blanks, and gets one answer line, after which the server
// hangs up. Requests come only from processes of the same user, and a
// client talks only to a server of its own user. Verbs:
//   "raise"  answered with what was done to each marked window, bottom of
//            the stack first ("restore", "show" or "front"), or "none"
//            when no window carries the property;
//   the verbs of a request handler, when one is set (the running program's
//            command-line control), answered by it;
//   any other verb is answered "unknown", so a client can tell an older
//   keyloom from one that failed;
//   a line over 1 KiB is answered "bad" whatever it holds: none of it is
//   acted on.
// Any process of the user can connect, so the server guards itself: at most
// kMostConnections are open at once (the rest are closed at once), one
// that has not sent a whole line within kRequestTimeoutMs is closed, and
// should the socket ever go (deleted by someone, or a server that stopped
// listening), it listens again: the socket's folder is watched, so the
// socket's going is noticed as it happens, and an idle keyloom does not
// wake up for it. Out of descriptors, connections wait in the socket's
// queue until some are free again.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    Acquired,        // this is the one instance; the socket listens
    AlreadyRunning,  // another keyloom holds the lock
    Failed,          // neither: the lock or the socket could not be made
  };

  static constexpr int kMostConnections = 32;
  static constexpr int kRequestTimeoutMs = 2000;
  // While the server cannot listen again, how long it waits to try again.
  static constexpr int kListenCheckMs = 500;

  // `runtimeFolder`: where the lock and the socket live.
  SingleInstance(const QString& instanceName, const QString& runtimeFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock and starts listening. Failed leaves nothing held, and
  // Error() says why in one line.
  Outcome Acquire();
  const QString& Error() const { return error_; }

  QString LockPath() const;
  // The socket's name is the stem's, or a short one when the folder's path
  // leaves no room for it in a socket's address.
  QString SocketPath() const;

  // Answers the requests whose verb is not "raise": returns the answer line
  // (without its newline), or nothing for a verb it does not know.
  using RequestHandler = std::function<std::optional<QByteArray>(const QByteArray& request)>;
  void SetRequestHandler(RequestHandler handler) { handler_ = std::move(handler); }

  // Raises the marked windows of this process from the bottom of their stack
  // to its top, so that they keep their order; returns the answer line.
  QString RaiseMarkedWindows();
  QList<QWidget*> MarkedWindowsBottomToTop() const;

  // Asks the instance listening at `socketPath` to raise its windows. Returns
  // its answer in this program's own fixed words, never the peer's bytes:
  // empty when it could not be reached within `timeoutMs`, runs as another
  // user, or answered anything but a keyloom answer to "raise".
  static QString AskRunningInstanceToRaise(const QString& socketPath, int timeoutMs = 3000);

  // An answer to "raise" in this program's own words; empty for anything else.
  static QString RaiseAnswerInOwnWords(const QByteArray& answer);

  // Sends the request line `request` to the instance listening at
  // `socketPath` and returns its answer line as it came: for the caller to
  // understand, never to print. None when it could not be reached within
  // `timeoutMs`, runs as another user, or gave no line of at most 1 KiB.
  // `connected` (may be null) tells whether the connection was made.
  static std::optional<QByteArray> Ask(const QString& socketPath, const QByteArray& request, int timeoutMs,
                                       bool* connected = nullptr);

  // The stem of the lock's and the socket's names: the instance name when it
  // is short and made of letters, digits, '.', '_' and '-' (not starting with
  // '.'), else "keyloom-" and a hash of it, so that neither a long name nor
  // one with a '/' can lead the entries elsewhere or past a socket address.
  static QString EntryStem(const QString& instanceName);

 private:
  bool Listen();
  void EnsureListening();
  void OnNewConnection();
  void OnRequest(platform::LocalConnection* connection);
  void AnswerAndHangUp(platform::LocalConnection* connection, const QByteArray& answer);
  QByteArray Answer(const QByteArray& request);

  QString name_;
  QString folder_;
  QString error_;
  std::unique_ptr<platform::IInstanceLock> lock_;
  platform::LocalServer* server_ = nullptr;
  int openConnections_ = 0;
  bool listenFailureShown_ = false;
  bool relistening_ = false;
  WindowActivationOrder* activationOrder_ = nullptr;
  RequestHandler handler_;
};

}  // namespace keyloom
