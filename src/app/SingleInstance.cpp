#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/WindowActivationOrder.h"
#include "platform/InstanceLock.h"
#include "platform/LocalPeer.h"
#include "platform/LocalSocket.h"
#include "platform/SignalWatcher.h"

namespace keyloom {
namespace {

constexpr int kLongestStem = 40;
// A request or an answer is a short line; anything longer is not keyloom.
constexpr qint64 kLongestLine = 1024;
// The longest path a local socket's address holds.
constexpr qsizetype kLongestSocketPath = 107;
// The first instance may have taken the lock without listening yet, or a
// command line may look at the lock for a moment: a taken lock is tried
// again a few times before another keyloom is taken to run.
constexpr int kLockTries = 5;
constexpr int kLockRetryMs = 10;

// The words of an answer to "raise"; a client shows these, not what it read.
constexpr const char* kRaiseWords[] = {"restore", "show", "front", "none"};

QString InOwnWords(const QByteArray& answer) {
  QStringList words;
  for (const QByteArray& word : answer.split(' ')) {
    const auto known = std::find_if(std::begin(kRaiseWords), std::end(kRaiseWords),
                                    [&word](const char* own) { return word == own; });
    if (known == std::end(kRaiseWords)) return {};
    words << QLatin1String(*known);
  }
  return words.join(' ');
}

bool PlainName(const QString& name) {
  if (name.isEmpty() || name.size() > kLongestStem || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

}  // namespace

SingleInstance::SingleInstance(const QString& instanceName, const QString& runtimeFolder, QObject* parent)
    : QObject(parent),
      name_(instanceName),
      folder_(runtimeFolder),
      activationOrder_(new WindowActivationOrder(this)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::EntryStem(const QString& instanceName) {
  if (PlainName(instanceName)) return instanceName;
  const QByteArray hash = QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha256);
  return QStringLiteral("keyloom-") + QString::fromLatin1(hash.left(8).toHex());
}

QString SingleInstance::LockPath() const { return QDir(folder_).filePath(EntryStem(name_) + ".lock"); }

QString SingleInstance::SocketPath() const {
  const QString stem = EntryStem(name_);
  const QString usual = QDir(folder_).filePath(stem + ".socket");
  if (QFile::encodeName(usual).size() <= kLongestSocketPath) return usual;
  const QByteArray hash = QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Sha256);
  return QDir(folder_).filePath(QStringLiteral("k") + QString::fromLatin1(hash.left(4).toHex()) + ".socket");
}

SingleInstance::Outcome SingleInstance::Acquire() {
  const std::string lockPath = QFile::encodeName(LockPath()).toStdString();
  platform::InstanceLockResult taken = platform::TryLockInstance(lockPath);
  for (int tries = 1; taken.status == platform::InstanceLockResult::Status::HeldByAnother && tries < kLockTries;
       ++tries) {
    QThread::msleep(kLockRetryMs);
    taken = platform::TryLockInstance(lockPath);
  }
  if (taken.status == platform::InstanceLockResult::Status::HeldByAnother) return Outcome::AlreadyRunning;
  if (taken.status != platform::InstanceLockResult::Status::Acquired) {
    error_ = QStringLiteral("cannot create the instance lock %1: %2")
                 .arg(LockPath(), QString::fromStdString(taken.reason));
    return Outcome::Failed;
  }
  // Fatal: a keyloom nobody can reach leaves every later start saying it
  // runs, and one started hidden could never be shown.
  if (!Listen()) return Outcome::Failed;
  lock_ = std::move(taken.lock);
  // The folder changes when the socket goes; nothing wakes keyloom while it
  // stays. A named pipe (Windows) has no folder: it goes only with the
  // server, which a connection's end looks at.
  const QString socketFolder = QFileInfo(SocketPath()).absolutePath();
  if (QFileInfo(socketFolder).isDir()) {
    auto* watcher = new QFileSystemWatcher(this);
    watcher->addPath(socketFolder);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::EnsureListening);
  }
  return Outcome::Acquired;
}

bool SingleInstance::Listen() {
  // Holding the lock, a socket left there belongs to a crashed instance.
  // Anything else at the path is not ours to delete (listening would put
  // the socket in its place).
  if (!platform::RemoveLeftoverSocket(QFile::encodeName(SocketPath()).toStdString())) {
    error_ = QStringLiteral("cannot listen on %1: something other than a socket is in its place").arg(SocketPath());
    return false;
  }
  auto* server = new platform::LocalServer(this);
  if (!server->Listen(SocketPath())) {
    error_ = QStringLiteral("cannot listen on %1: %2").arg(SocketPath(), server->ErrorString());
    delete server;
    return false;
  }
  delete server_;
  server_ = server;
  connect(server_, &platform::LocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  return true;
}

void SingleInstance::EnsureListening() {
  // Someone may delete the socket (a cleaner of the runtime folder, say).
  // Listening changes the watched folder itself: that change, seen while
  // the new socket is being made, is not a server that went.
  if (relistening_) return;
  if (server_ != nullptr && server_->IsListening() &&
      platform::LocalSocketExists(QFile::encodeName(SocketPath()).toStdString()))
    return;
  relistening_ = true;
  const bool listening = Listen();
  relistening_ = false;
  // Said once, not at every try while it lasts.
  if (!listening && !listenFailureShown_)
    std::fprintf(stderr, "keyloom: %s; trying again\n", error_.toUtf8().constData());
  listenFailureShown_ = !listening;
  // Only while it cannot listen does a timer run, until it can again.
  if (!listening) QTimer::singleShot(kListenCheckMs, this, &SingleInstance::EnsureListening);
}

void SingleInstance::OnNewConnection() {
  while (platform::LocalConnection* connection = server_->NextPendingConnection()) {
    if (openConnections_ >= kMostConnections || !platform::PeerIsThisUser(connection->Descriptor())) {
      // Over the limit, or another user's process: not a word.
      connection->Abort();
      connection->deleteLater();
      continue;
    }
    ++openConnections_;
    connect(connection, &QObject::destroyed, this, [this] {
      --openConnections_;
      // A connection let go frees a descriptor the server may be short of.
      EnsureListening();
    });
    connect(connection, &platform::LocalConnection::closed, connection, &QObject::deleteLater);
    // Aborting a connection that is already closing still ends it; deleted
    // with the connection, the timer never fires for one that is gone.
    QTimer::singleShot(kRequestTimeoutMs, connection, [connection] {
      connection->Abort();
      connection->deleteLater();
    });
    connect(connection, &platform::LocalConnection::received, this, [this, connection] { OnRequest(connection); });
  }
}

void SingleInstance::OnRequest(platform::LocalConnection* connection) {
  // The request so far; a connection carries one request.
  QByteArray request = connection->property("request").toByteArray() + connection->TakeReceived();
  const qsizetype end = request.indexOf('\n');
  if (end < 0) {
    // A line over the limit is refused whole, before its end even comes.
    if (request.size() > kLongestLine) AnswerAndHangUp(connection, "bad");
    else connection->setProperty("request", request);
    return;
  }
  if (end > kLongestLine) {
    AnswerAndHangUp(connection, "bad");
    return;
  }
  // Whatever follows the one request is not read.
  AnswerAndHangUp(connection, Answer(request.left(end).trimmed()));
}

void SingleInstance::AnswerAndHangUp(platform::LocalConnection* connection, const QByteArray& answer) {
  connection->AnswerAndClose(answer + '\n');
}

QByteArray SingleInstance::Answer(const QByteArray& request) {
  const QList<QByteArray> words = request.split(' ');
  const QByteArray& verb = words.front();
  if (verb == "raise" && words.size() == 1) return RaiseMarkedWindows().toUtf8();
  if (handler_) {
    if (std::optional<QByteArray> answer = handler_(request)) return *answer;
  }
  return "unknown";
}

QList<QWidget*> SingleInstance::MarkedWindowsBottomToTop() const {
  const QByteArray property = name_.toUtf8();
  QList<QWidget*> marked;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->property(property.constData()).toString().isEmpty()) marked << window;
  }
  return activationOrder_->BottomToTop(marked);
}

QString SingleInstance::RaiseMarkedWindows() {
  QStringList done;
  for (QWidget* window : MarkedWindowsBottomToTop()) {
    if (window->isMinimized()) {
      window->showNormal();
      done << QStringLiteral("restore");
    } else if (!window->isVisible()) {
      window->show();
      done << QStringLiteral("show");
    } else {
      done << QStringLiteral("front");
    }
    window->raise();
    window->activateWindow();
  }
  return done.isEmpty() ? QStringLiteral("none") : done.join(' ');
}

QString SingleInstance::AskRunningInstanceToRaise(const QString& socketPath, int timeoutMs) {
  const std::optional<QByteArray> answer = Ask(socketPath, "raise", timeoutMs);
  return answer ? InOwnWords(*answer) : QString();
}

QString SingleInstance::RaiseAnswerInOwnWords(const QByteArray& answer) { return InOwnWords(answer); }

std::optional<QByteArray> SingleInstance::Ask(const QString& socketPath, const QByteArray& request, int timeoutMs,
                                              bool* connected) {
  if (connected != nullptr) *connected = false;
  // The first instance may hold the lock a moment before it listens: retry
  // the connection until the deadline, or until the user gives up.
  QDeadlineTimer deadline(timeoutMs);
  auto remaining = [&deadline] { return static_cast<int>(std::max<qint64>(1, deadline.remainingTime())); };
  platform::LocalClient socket;
  for (;;) {
    if (socket.Connect(socketPath, remaining())) break;
    if (deadline.hasExpired() || platform::TerminationRequested()) return std::nullopt;
    QThread::msleep(50);
  }
  if (!platform::PeerIsThisUser(socket.Descriptor())) return std::nullopt;
  if (connected != nullptr) *connected = true;
  // The request may show the running keyloom's window (a second start, or
  // --show). That process runs in the background, and the system may let
  // only the one the user just started come to the front: it hands on its
  // right first.
  platform::AllowPeerToComeForward(socket.Descriptor());
  if (!socket.Send(request + '\n', remaining())) return std::nullopt;
  std::optional<QByteArray> line = socket.ReceiveLine(kLongestLine + 1, remaining());
  if (!line) return std::nullopt;
  return line->trimmed();
}

}  // namespace keyloom
