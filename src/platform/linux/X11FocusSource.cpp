#include "platform/linux/X11FocusSource.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace keyloom::platform {
namespace {

// The longest property keyloom reads (a title, a class): longer ones are cut.
constexpr uint32_t kLongestProperty = 4096;

// Latin-1 (ICCCM's STRING) to UTF-8.
std::string Utf8FromLatin1(const std::string& latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The executable's file name of process `pid`, or empty when it cannot be
// seen (gone, another user's).
std::string ExecutableOf(int64_t pid) {
  if (pid <= 0) return {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[PATH_MAX];
  const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
  if (size <= 0) return {};
  std::string path(target, static_cast<size_t>(size));
  // A replaced executable reads "<path> (deleted)".
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.resize(path.size() - kDeleted.size());
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class X11FocusSource final : public IFocusSource {
 public:
  explicit X11FocusSource(std::string display) : display_(std::move(display)) {}
  ~X11FocusSource() override { Stop(); }

  const char* Name() const override { return "x11"; }

  bool Start(Listener listener, std::string* reason) override {
    Stop();
    int screenNumber = 0;
    connection_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
      Fail(reason, "cannot reach the X server");
      return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
      Fail(reason, "the X server has no such screen");
      return false;
    }
    root_ = screens.data->root;
    activeWindowAtom_ = Atom("_NET_ACTIVE_WINDOW");
    wmNameAtom_ = Atom("_NET_WM_NAME");
    utf8Atom_ = Atom("UTF8_STRING");
    pidAtom_ = Atom("_NET_WM_PID");
    if (!WindowManagerTellsTheActiveWindow()) {
      Fail(reason, "the window manager does not say which window is active (_NET_ACTIVE_WINDOW)");
      return false;
    }
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
      Fail(reason, std::string("cannot make an event: ") + std::strerror(errno));
      return false;
    }
    listener_ = std::move(listener);
    host_ = HostName();
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() override {
    if (thread_.joinable()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
      thread_.join();
    }
    if (wake_ >= 0) close(wake_);
    wake_ = -1;
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
    listener_ = nullptr;
    active_ = XCB_WINDOW_NONE;
    reported_.reset();
  }

 private:
  void Fail(std::string* reason, std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  // The property's bytes, or nothing when the window has none of that type
  // (XCB_ATOM_ANY: any type) or is gone.
  std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, kLongestProperty / 4), nullptr);
    if (reply == nullptr) return std::nullopt;
    std::optional<std::string> value;
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
      const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
      const int length = xcb_get_property_value_length(reply);
      value.emplace(bytes, static_cast<size_t>(std::max(0, length)));
      valueFormat_ = reply->format;
    }
    std::free(reply);
    return value;
  }

  bool WindowManagerTellsTheActiveWindow() {
    const std::optional<std::string> supported = Property(root_, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported || valueFormat_ != 32) return false;
    for (size_t at = 0; at + 4 <= supported->size(); at += 4) {
      xcb_atom_t atom = 0;
      std::memcpy(&atom, supported->data() + at, 4);
      if (atom == activeWindowAtom_) return true;
    }
    return false;
  }

  xcb_window_t ActiveWindow() {
    const std::optional<std::string> value = Property(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!value || valueFormat_ != 32 || value->size() < 4) return XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, value->data(), 4);
    return window;
  }

  FocusedWindow Describe(xcb_window_t window) {
    FocusedWindow focused;
    if (window == XCB_WINDOW_NONE) return focused;
    // WM_CLASS: the instance and the class, each ending in a NUL.
    if (std::optional<std::string> wmClass = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
      const size_t end = wmClass->find('\0');
      focused.instance = Utf8FromLatin1(wmClass->substr(0, end));
      if (end != std::string::npos) {
        std::string rest = wmClass->substr(end + 1);
        rest.resize(std::min(rest.size(), rest.find('\0')));
        focused.windowClass = Utf8FromLatin1(rest);
      }
    }
    if (std::optional<std::string> title = Property(window, wmNameAtom_, utf8Atom_)) {
      focused.title = *title;
    } else if (std::optional<std::string> legacy = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) {
      focused.title = Utf8FromLatin1(*legacy);
    }
    // A pid means something only on the machine the client runs on.
    std::optional<std::string> machine = Property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
    if (machine) machine->resize(std::min(machine->size(), machine->find('\0')));
    const std::optional<std::string> pid = Property(window, pidAtom_, XCB_ATOM_CARDINAL);
    if (pid && valueFormat_ == 32 && pid->size() >= 4 && machine && !host_.empty() && *machine == host_) {
      uint32_t value = 0;
      std::memcpy(&value, pid->data(), 4);
      focused.pid = value;
      focused.exe = ExecutableOf(focused.pid);
    }
    return focused;
  }

  // Reads the active window and reports it when anything about it changed.
  void Refresh() {
    const xcb_window_t active = ActiveWindow();
    if (active != active_) {
      // Follow the new window's title and class; the old one's no longer.
      const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
      const uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
      if (active_ != XCB_WINDOW_NONE) xcb_change_window_attributes(connection_, active_, XCB_CW_EVENT_MASK, &none);
      if (active != XCB_WINDOW_NONE) xcb_change_window_attributes(connection_, active, XCB_CW_EVENT_MASK, &changes);
      xcb_flush(connection_);
      active_ = active;
    }
    FocusedWindow focused = Describe(active);
    if (reported_ && *reported_ == focused) return;
    reported_ = focused;
    listener_(focused);
  }

  void Run() {
    const int fd = xcb_get_file_descriptor(connection_);
    // The window active now, before any change.
    Refresh();
    for (;;) {
      bool refresh = false;
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
          const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
          if (change->window == root_ ? change->atom == activeWindowAtom_
                                      : change->window == active_ &&
                                            (change->atom == wmNameAtom_ || change->atom == XCB_ATOM_WM_NAME ||
                                             change->atom == XCB_ATOM_WM_CLASS || change->atom == pidAtom_))
            refresh = true;
        }
        std::free(event);
      }
      if (refresh) {
        Refresh();
        continue;  // reading may have queued more events
      }
      if (xcb_connection_has_error(connection_) != 0) return;  // the X server went
      std::array<pollfd, 2> waits{{{fd, POLLIN, 0}, {wake_, POLLIN, 0}}};
      if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) return;
      if (waits[1].revents != 0) return;
    }
  }

  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t active_ = XCB_WINDOW_NONE;
  xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
  xcb_atom_t wmNameAtom_ = XCB_ATOM_NONE;
  xcb_atom_t utf8Atom_ = XCB_ATOM_NONE;
  xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
  uint8_t valueFormat_ = 0;
  std::string host_;
  int wake_ = -1;
  Listener listener_;
  std::optional<FocusedWindow> reported_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<IFocusSource> MakeX11FocusSource(std::string display) {
  return std::make_unique<X11FocusSource>(std::move(display));
}

}  // namespace keyloom::platform
