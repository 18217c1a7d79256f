#include "app/ControlClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/Autostart.h"
#include "app/ControlCommand.h"
#include "app/ProgramFolder.h"
#include "app/SingleInstance.h"
#include "app/StatusReport.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ExecutableFolder.h"
#include "platform/InstanceLock.h"
#include "platform/LocalPeer.h"
#include "platform/RuntimeFolder.h"
#include "platform/UserFolders.h"
#include "ui/toolkit/ResourceProvider.h"
#include "ui/toolkit/UiDefinition.h"

namespace keyloom {
namespace {

constexpr int kNotRunning = 1;
constexpr int kRefused = 2;
// How long a request may wait for a keyloom that is still starting.
constexpr int kStartingWaitMs = 15000;
// How long --quit waits for keyloom to have ended, its saves done.
constexpr int kQuitWaitMs = 10000;
constexpr int kPollMs = 50;
// How long one attempt waits for its connection and its answer.
constexpr int kAttemptMs = 3000;

int Fail(int status, const char* text) {
  std::fprintf(stderr, "keyloom: %s\n", text);
  return status;
}

// The instance name, as the running keyloom read it from the same resources.
QString InstanceName() {
  const FileLocations& locations = CurrentFileLocations();
  const QString folder =
      QFile::decodeName(QByteArray::fromStdString(platform::TextSafeFolderPath(locations.resourceFolder)));
  ui::ResourceProvider resources;
  ui::UiDefinition definition;
  QString name;
  if (resources.Open(folder + QStringLiteral("/uires")) && definition.Load(resources, "uidef:xml_init"))
    name = definition.strings().At(0);
  return name.isEmpty() ? QStringLiteral("keyloom-instance") : name;
}

// Whether the instance's socket is there: a socket file, or on Windows a
// named pipe that someone serves.
bool SocketThere(const QString& socketPath) {
  return platform::LocalSocketExists(QFile::encodeName(socketPath).toStdString());
}

// The list of profiles the running keyloom wrote, written again from what
// was understood: nothing but its fields reaches the terminal.
std::optional<QByteArray> ProfilesInOwnWords(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject whole = document.object();
  if (!whole.value("profiles").isArray() || !whole.value("chosen").isString() || !whole.value("active").isString())
    return std::nullopt;
  QJsonArray profiles;
  for (const QJsonValue& entry : whole.value("profiles").toArray()) {
    const QJsonObject profile = entry.toObject();
    if (!profile.value("name").isString() || !profile.value("rules").isArray()) return std::nullopt;
    QJsonArray rules;
    for (const QJsonValue& rule : profile.value("rules").toArray()) {
      QJsonObject parts;
      for (const char* part : {"app", "exe", "title"}) {
        const QJsonValue value = rule.toObject().value(QLatin1String(part));
        if (value.isString()) parts.insert(QLatin1String(part), value);
      }
      if (parts.isEmpty()) return std::nullopt;
      rules.append(parts);
    }
    profiles.append(QJsonObject{{"name", profile.value("name")}, {"rules", rules}});
  }
  const QJsonObject own{{"profiles", profiles}, {"chosen", whole.value("chosen")}, {"active", whole.value("active")}};
  return QJsonDocument(own).toJson(QJsonDocument::Compact);
}

}  // namespace

int RunControlClient(int argc, char** argv, const ControlCommand& command) {
  QCoreApplication app(argc, argv);
  const platform::RuntimeFolder runtimeFolder = platform::FindRuntimeFolder();
  if (!runtimeFolder.ok()) return Fail(kNotRunning, runtimeFolder.error.c_str());
  const SingleInstance instance(InstanceName(), QFile::decodeName(runtimeFolder.path.c_str()));
  const QString socketPath = instance.SocketPath();
  const std::string lockPath = QFile::encodeName(instance.LockPath()).toStdString();
  // Nobody holds the lock: nobody runs, whatever socket a killed keyloom
  // left behind.
  const auto nobodyRuns = [&lockPath] {
    return platform::ProbeInstanceLock(lockPath) == platform::InstanceLockState::Free;
  };
  const platform::InstanceLockState lock = platform::ProbeInstanceLock(lockPath);
  if (lock == platform::InstanceLockState::Free ||
      (lock == platform::InstanceLockState::Unknown && !SocketThere(socketPath)))
    return Fail(kNotRunning, "keyloom is not running");

  // --show is the raise a second start asks for.
  const QByteArray request = QByteArray::fromStdString(ToLine(command));
  const bool show = command.verb == ControlCommand::Verb::Show;
  // A keyloom still starting holds the lock before it listens, and answers
  // "busy" (and a raise "none") until its window exists; one busy with
  // other connections closes a new one unanswered. Each is tried again
  // while the lock is held, until the deadline.
  QDeadlineTimer deadline(kStartingWaitMs);
  std::optional<QByteArray> answer;
  for (;;) {
    const qint64 attemptMs = std::min<qint64>(kAttemptMs, std::max<qint64>(1, deadline.remainingTime()));
    answer = SingleInstance::Ask(socketPath, request, static_cast<int>(attemptMs));
    const bool again = !answer || *answer == (show ? "none" : "busy");
    if (!again || deadline.hasExpired()) break;
    if (nobodyRuns()) return Fail(kNotRunning, "keyloom is not running");
    QThread::msleep(kPollMs);
  }
  if (!answer && !SocketThere(socketPath)) return Fail(kNotRunning, "keyloom is not running");
  if (!answer) return Fail(kNotRunning, "keyloom did not answer");
  if (show) {
    if (*answer == "none") return Fail(kNotRunning, "keyloom has no window to show yet; try again");
    if (SingleInstance::RaiseAnswerInOwnWords(*answer).isEmpty())
      return Fail(kNotRunning, "keyloom's answer could not be read");
    return 0;
  }
  if (*answer == "busy") return Fail(kNotRunning, "keyloom is still starting; try again");
  if (*answer == "unknown") return Fail(kNotRunning, "the running keyloom does not take this request (an older keyloom?)");
  if (*answer == "bad") return Fail(kRefused, "the running keyloom refused the request");
  if (*answer == "unsaved") return Fail(kNotRunning, "keyloom made the change but could not save it");
  // What a profile verb may be refused with; nothing was changed.
  static constexpr std::pair<const char*, const char*> kProfileRefusals[] = {
      {"no such profile", "there is no profile of that name"},
      {"exists", "a profile of that name is there already"},
      {"bad name", "that is no profile name"},
      {"default", "the profile \"Standard\" stays"},
      {"bad rule", "that is no rule"},
      {"no such rule", "the profile has no such rule"},
  };
  for (const auto& [word, text] : kProfileRefusals) {
    if (*answer == word) return Fail(kRefused, text);
  }
  if (*answer == "not saved") return Fail(kNotRunning, "keyloom could not save the profiles; nothing was changed");

  switch (command.verb) {
    case ControlCommand::Verb::Status: {
      const std::optional<StatusReport> report = ParseStatus(*answer);
      if (!report) return Fail(kNotRunning, "keyloom's answer could not be read");
      std::printf("%s\n", ToJson(*report).constData());
      return 0;
    }
    case ControlCommand::Verb::Hide:
      if (*answer != "hidden" && *answer != "minimised") return Fail(kNotRunning, "keyloom's answer could not be read");
      return 0;
    case ControlCommand::Verb::Quit: {
      if (*answer != "ok") return Fail(kNotRunning, "keyloom's answer could not be read");
      // Done once its socket is gone: the last thing a closing keyloom does,
      // after its files are saved.
      QDeadlineTimer ending(kQuitWaitMs);
      while (SocketThere(socketPath)) {
        if (ending.hasExpired()) return Fail(kNotRunning, "keyloom did not end within 10 seconds");
        QThread::msleep(kPollMs);
      }
      return 0;
    }
    case ControlCommand::Verb::Profiles: {
      const std::optional<QByteArray> list = ProfilesInOwnWords(*answer);
      if (!list) return Fail(kNotRunning, "keyloom's answer could not be read");
      std::printf("%s\n", list->constData());
      return 0;
    }
    default:
      if (*answer != "ok") return Fail(kNotRunning, "keyloom's answer could not be read");
      return 0;
  }
}

int RunAutostartSwitch(int argc, char** argv, bool on) {
  QCoreApplication app(argc, argv);
  // An entry the desktop never reads would be a switch that does nothing:
  // say so instead, and change nothing.
  if (!platform::DesktopReadsAutostartEntries()) {
    std::fprintf(stderr, "keyloom: starting at login cannot be switched here yet; nothing was changed\n");
    return 1;
  }
  const std::unique_ptr<platform::IAtomicFileWriter> writer = platform::MakeAtomicFileWriter();
  const AutostartResult result = SwitchAutostart(on, CurrentConfigHome(), ProgramFolder() + "/keyloom", *writer);
  std::fprintf(result.ok ? stdout : stderr, "%s%s\n", result.ok ? "" : "keyloom: ", result.message.c_str());
  return result.ok ? 0 : 1;
}

}  // namespace keyloom
