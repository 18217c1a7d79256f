// The focused window on an X11 desktop: a private Xvfb with a real window
// manager (openbox), two windows of different classes, focused in turn the
// way a task bar does it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/X11FocusSource.h"

namespace keyloom::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;

// What the source reported, as it came.
class Reports {
 public:
  void Add(const FocusedWindow& window) {
    std::lock_guard lock(mutex_);
    seen_.push_back(window);
    changed_.notify_all();
  }
  // Waits for a report that `match` accepts, after the first `from`.
  std::optional<FocusedWindow> WaitFor(const std::function<bool(const FocusedWindow&)>& match, size_t from = 0) {
    std::unique_lock lock(mutex_);
    std::optional<FocusedWindow> found;
    changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
      for (size_t i = from; i < seen_.size(); ++i) {
        if (match(seen_[i])) {
          found = seen_[i];
          return true;
        }
      }
      return false;
    });
    return found;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return seen_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<FocusedWindow> seen_;
};

// A client of the test's own on the private display.
class Client {
 public:
  explicit Client(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  }
  ~Client() { xcb_disconnect(connection_); }
  bool Ok() const { return xcb_connection_has_error(connection_) == 0; }

  xcb_atom_t Atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  bool WindowManagerRuns() {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, screen_->root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    const bool runs = reply != nullptr && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return runs;
  }

  // A mapped window with WM_CLASS "<instance>\0<windowClass>\0".
  xcb_window_t Window(const std::string& instance, const std::string& windowClass) {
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

  void Set(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void* data,
           uint32_t count) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
    xcb_flush(connection_);
  }
  void SetUtf8Title(xcb_window_t window, const std::string& title) {
    Set(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, title.data(), static_cast<uint32_t>(title.size()));
  }
  void SetLatin1Title(xcb_window_t window, const std::string& title) {
    Set(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.data(), static_cast<uint32_t>(title.size()));
  }
  void SetPid(xcb_window_t window, uint32_t pid, const std::string& machine) {
    Set(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
    Set(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, machine.data(),
        static_cast<uint32_t>(machine.size()));
  }

  // Asks the window manager to focus `window`, as a task bar does.
  void Activate(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  xcb_screen_t* screen_ = nullptr;
};

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

class X11Focus : public testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "no Xvfb";
    // Xvfb picks a free display itself and says which once it is ready.
    server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server_.waitForStarted());
    QDeadlineTimer deadline(kWaitMs);
    while (!server_.canReadLine()) {
      ASSERT_FALSE(deadline.hasExpired()) << "Xvfb did not come up";
      server_.waitForReadyRead(100);
    }
    display_ = ":" + server_.readLine().trimmed().toStdString();
    client_ = std::make_unique<Client>(display_);
    ASSERT_TRUE(client_->Ok()) << "cannot reach Xvfb on " << display_;
  }

  void StartWindowManager() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "no openbox";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    manager_.setProcessEnvironment(env);
    manager_.start(openbox, {"--sm-disable"});
    ASSERT_TRUE(manager_.waitForStarted());
    QDeadlineTimer deadline(kWaitMs);
    while (!client_->WindowManagerRuns()) {
      ASSERT_FALSE(deadline.hasExpired()) << "openbox did not come up";
      QThread::msleep(20);
    }
  }

  void TearDown() override {
    if (source_) source_->Stop();
    client_.reset();
    for (QProcess* process : {&manager_, &server_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }

  std::string display_;
  QProcess server_;
  QProcess manager_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<IFocusSource> source_;
  Reports reports_;
};

TEST_F(X11Focus, EachFocusedWindowIsReportedWithItsClassTitleAndProgram) {
  StartWindowManager();
  const xcb_window_t alpha = client_->Window("alpha", "Alpha");
  client_->SetUtf8Title(alpha, "Alpha — 第一");
  client_->SetPid(alpha, static_cast<uint32_t>(getpid()), HostName());
  const xcb_window_t beta = client_->Window("beta", "Beta");
  client_->SetLatin1Title(beta, "B\xE9ta");  // Latin-1, as ICCCM's STRING is
  // A pid from another machine names no process here.
  client_->SetPid(beta, static_cast<uint32_t>(getpid()), "elsewhere");

  source_ = MakeX11FocusSource(display_);
  EXPECT_STREQ(source_->Name(), "x11");
  std::string reason;
  ASSERT_TRUE(source_->Start([this](const FocusedWindow& w) { reports_.Add(w); }, &reason)) << reason;

  // The window manager focuses a new window itself: the first report may be
  // either window; what counts is each one after it is focused.
  size_t before = reports_.Count();
  client_->Activate(alpha);
  const auto first = reports_.WaitFor([](const FocusedWindow& w) { return w.instance == "alpha"; }, before);
  ASSERT_TRUE(first.has_value()) << "the focus on alpha was never reported";
  EXPECT_EQ(first->windowClass, "Alpha");
  EXPECT_EQ(first->title, "Alpha — 第一");
  EXPECT_EQ(first->pid, getpid());
  EXPECT_EQ(first->exe, fs::read_symlink("/proc/self/exe").filename().string());
  EXPECT_EQ(first->appId, "");

  before = reports_.Count();
  client_->Activate(beta);
  const auto second = reports_.WaitFor([](const FocusedWindow& w) { return w.instance == "beta"; }, before);
  ASSERT_TRUE(second.has_value()) << "the focus on beta was never reported";
  EXPECT_EQ(second->windowClass, "Beta");
  EXPECT_EQ(second->title, "Béta");
  EXPECT_EQ(second->pid, 0);
  EXPECT_EQ(second->exe, "");

  // The focused window's new title is a change too; another window's is not.
  before = reports_.Count();
  client_->SetUtf8Title(alpha, "not focused");
  client_->SetUtf8Title(beta, "Beta, page 2");
  const auto retitled =
      reports_.WaitFor([](const FocusedWindow& w) { return w.title == "Beta, page 2"; }, before);
  ASSERT_TRUE(retitled.has_value()) << "the focused window's new title was never reported";
  EXPECT_EQ(retitled->instance, "beta");
  QThread::msleep(300);
  EXPECT_EQ(reports_.Count(), before + 1) << "a report came for a window without the focus";

  // Nothing changes, nothing is reported.
  before = reports_.Count();
  QThread::msleep(500);
  EXPECT_EQ(reports_.Count(), before);

  // Once stopped, never again.
  source_->Stop();
  client_->Activate(alpha);
  QThread::msleep(500);
  EXPECT_EQ(reports_.Count(), before);
}

TEST_F(X11Focus, AWindowManagerThatDoesNotTellTheActiveWindowIsSaidSo) {
  source_ = MakeX11FocusSource(display_);
  std::string reason;
  EXPECT_FALSE(source_->Start([this](const FocusedWindow& w) { reports_.Add(w); }, &reason));
  EXPECT_EQ(reason, "the window manager does not say which window is active (_NET_ACTIVE_WINDOW)");
  EXPECT_EQ(reports_.Count(), 0u);
}

TEST(X11FocusSource, WithoutAnXServerItSaysSo) {
  // A display no server can have: its socket's path is too long.
  auto source = MakeX11FocusSource(":" + std::string(200, '9'));
  std::string reason;
  EXPECT_FALSE(source->Start([](const FocusedWindow&) {}, &reason));
  EXPECT_EQ(reason, "cannot reach the X server");
}

}  // namespace
}  // namespace keyloom::platform
