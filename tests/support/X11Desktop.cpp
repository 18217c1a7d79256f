#include "support/X11Desktop.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace keyloom::test {
namespace {

constexpr int kWaitMs = 10000;

// Xvfb and openbox end with the test's process, however it ends: a test
// that crashes (or a sanitizer that stops it) leaves no server behind to
// hold its output open.
void EndWithTheTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace

X11Desktop::~X11Desktop() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  for (QProcess* process : {&manager_, &server_}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(5000)) {
      process->kill();
      process->waitForFinished(5000);
    }
  }
}

bool X11Desktop::Available(bool withWindowManager) {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() &&
         (!withWindowManager || !QStandardPaths::findExecutable("openbox").isEmpty());
}

std::string X11Desktop::Start(bool withWindowManager) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) return "no Xvfb";
  // Xvfb picks a free display itself and says which once it is ready.
  EndWithTheTest(server_);
  server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  if (!server_.waitForStarted()) return "Xvfb did not start";
  QDeadlineTimer deadline(kWaitMs);
  while (!server_.canReadLine()) {
    if (deadline.hasExpired()) return "Xvfb did not come up";
    server_.waitForReadyRead(100);
  }
  display_ = ":" + server_.readLine().trimmed().toStdString();
  connection_ = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) return "cannot reach Xvfb on " + display_;
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  if (!withWindowManager) return {};

  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (openbox.isEmpty()) return "no openbox";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display_));
  manager_.setProcessEnvironment(env);
  EndWithTheTest(manager_);
  manager_.start(openbox, {"--sm-disable"});
  if (!manager_.waitForStarted()) return "openbox did not start";
  while (!WindowManagerRuns()) {
    if (deadline.hasExpired()) return "openbox did not come up";
    QThread::msleep(20);
  }
  return {};
}

xcb_atom_t X11Desktop::Atom(const char* name) {
  auto* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool X11Desktop::WindowManagerRuns() {
  auto* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, screen_->root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
      nullptr);
  const bool runs = reply != nullptr && xcb_get_property_value_length(reply) > 0;
  std::free(reply);
  return runs;
}

xcb_window_t X11Desktop::Window(const std::string& instance, const std::string& windowClass) {
  const xcb_window_t window = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 200, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
  const std::string wmClass = instance + '\0' + windowClass + '\0';
  Set(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.data(), static_cast<uint32_t>(wmClass.size()));
  xcb_map_window(connection_, window);
  xcb_flush(connection_);
  // Focusing asks the window manager: only once it manages the window
  // (ICCCM's WM_STATE is set) does it take the request.
  const xcb_atom_t state = Atom("WM_STATE");
  QDeadlineTimer deadline(kWaitMs);
  for (;;) {
    auto* reply =
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, state, state, 0, 2), nullptr);
    const bool managed = reply != nullptr && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    if (managed || deadline.hasExpired()) break;
    QThread::msleep(10);
  }
  return window;
}

void X11Desktop::Set(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void* data,
                     uint32_t count) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
  xcb_flush(connection_);
}

void X11Desktop::SetUtf8Title(xcb_window_t window, const std::string& title) {
  Set(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, title.data(), static_cast<uint32_t>(title.size()));
}

void X11Desktop::SetLatin1Title(xcb_window_t window, const std::string& title) {
  Set(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.data(), static_cast<uint32_t>(title.size()));
}

void X11Desktop::SetPid(xcb_window_t window, uint32_t pid, const std::string& machine) {
  Set(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
  Set(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, machine.data(), static_cast<uint32_t>(machine.size()));
}

void X11Desktop::Activate(xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;  // from a pager
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

std::string X11Desktop::HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

}  // namespace keyloom::test
