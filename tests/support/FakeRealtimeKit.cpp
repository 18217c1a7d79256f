#include "support/FakeRealtimeKit.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace keyloom::test {
namespace {

constexpr const char* kName = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

bool CanConnect(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  dbus_error_free(&error);
  if (connection == nullptr) return false;
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  return true;
}

}  // namespace

PrivateBus::PrivateBus(const std::filesystem::path& folder) : socket_(folder / "bus") {
  const std::string address = "--address=" + Address();
  const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", address.c_str(), nullptr};
  // Quiet: it warns that it may not raise its descriptor limit, which a
  // bus of a few connections never needs.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawnp(&pid_, "dbus-daemon", &quiet, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(socket_) && CanConnect(Address())) {
      running_ = true;
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
}

PrivateBus::~PrivateBus() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

FakeRealtimeKit::FakeRealtimeKit(const std::string& busAddress, Behaviour behaviour)
    : behaviour_(std::move(behaviour)) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(busAddress.c_str(), &error);
  if (connection_ == nullptr) {
    dbus_error_free(&error);
    return;
  }
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  if (dbus_bus_register(connection_, &error) &&
      dbus_bus_request_name(connection_, kName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
          DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    serving_ = true;
    thread_ = std::thread([this] { Serve(); });
  }
  dbus_error_free(&error);
}

FakeRealtimeKit::~FakeRealtimeKit() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (connection_ != nullptr) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
}

std::vector<FakeRealtimeKit::Call> FakeRealtimeKit::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeRealtimeKit::Serve() {
  while (!stop_ && dbus_connection_read_write(connection_, 20)) {
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
      if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) Answer(message);
      dbus_message_unref(message);
    }
  }
}

void FakeRealtimeKit::Answer(DBusMessage* message) {
  DBusMessage* reply = nullptr;
  DBusError error;
  dbus_error_init(&error);
  if (dbus_message_is_method_call(message, "org.freedesktop.DBus.Properties", "Get") &&
      std::strcmp(dbus_message_get_path(message), kObject) == 0) {
    const char* interface = nullptr;
    const char* name = nullptr;
    dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                          DBUS_TYPE_INVALID);
    reply = dbus_message_new_method_return(message);
    DBusMessageIter top;
    DBusMessageIter variant;
    dbus_message_iter_init_append(reply, &top);
    const std::string property = name ? name : "";
    if (property == "RTTimeUSecMax") {
      const dbus_int64_t value = behaviour_.rttimeUsecMax;
      dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "x", &variant);
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT64, &value);
      dbus_message_iter_close_container(&top, &variant);
    } else if (property == "MaxRealtimePriority" || property == "MinNiceLevel") {
      const dbus_int32_t value =
          property == "MaxRealtimePriority" ? behaviour_.maxRealtimePriority : behaviour_.minNiceLevel;
      dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "i", &variant);
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &value);
      dbus_message_iter_close_container(&top, &variant);
    } else {
      dbus_message_unref(reply);
      reply = dbus_message_new_error(message, "org.freedesktop.DBus.Error.UnknownProperty", "no such property");
    }
  } else if (dbus_message_is_method_call(message, kInterface, "MakeThreadRealtime")) {
    dbus_uint64_t thread = 0;
    dbus_uint32_t priority = 0;
    dbus_message_get_args(message, &error, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &priority, DBUS_TYPE_INVALID);
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({"MakeThreadRealtime", thread, priority});
    }
    reply = behaviour_.realtimeError.empty()
                ? dbus_message_new_method_return(message)
                : dbus_message_new_error(message, behaviour_.realtimeError.c_str(), "refused by the test");
  } else if (dbus_message_is_method_call(message, kInterface, "MakeThreadHighPriority")) {
    dbus_uint64_t thread = 0;
    dbus_int32_t nice = 0;
    dbus_message_get_args(message, &error, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_INT32, &nice, DBUS_TYPE_INVALID);
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({"MakeThreadHighPriority", thread, nice});
    }
    reply = behaviour_.highPriorityError.empty()
                ? dbus_message_new_method_return(message)
                : dbus_message_new_error(message, behaviour_.highPriorityError.c_str(), "refused by the test");
  } else {
    reply = dbus_message_new_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
  }
  dbus_error_free(&error);
  dbus_connection_send(connection_, reply, nullptr);
  dbus_connection_flush(connection_);
  dbus_message_unref(reply);
}

}  // namespace keyloom::test
