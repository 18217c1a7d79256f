#include "platform/linux/RealtimeKit.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace keyloom::platform::linux_rt {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";
// RealtimeKit answers in milliseconds; the first call may start it.
constexpr int kCallTimeoutMs = 3000;

// libdbus's error, freed when it goes.
struct Error {
  Error() { dbus_error_init(&error); }
  ~Error() { dbus_error_free(&error); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  bool IsSet() const { return dbus_error_is_set(&error); }
  std::string Text() const {
    if (!IsSet()) return "no answer";
    return std::string(error.name ? error.name : "") + ": " + (error.message ? error.message : "");
  }
  DBusError error;
};

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Sends `call` and waits for its reply; null (with the error) when it fails.
Message Call(DBusConnection* connection, DBusMessage* call, std::string* error) {
  Error failure;
  Message reply(dbus_connection_send_with_reply_and_block(connection, call, kCallTimeoutMs, &failure.error));
  if (!reply && error) *error = failure.Text();
  return reply;
}

}  // namespace

std::string RealtimeKit::SystemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return address;
  return "unix:path=/var/run/dbus/system_bus_socket";
}

std::unique_ptr<RealtimeKit> RealtimeKit::Connect(const std::string& address, std::string* error) {
  Error failure;
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &failure.error);
  if (connection == nullptr) {
    if (error) *error = "no system bus (" + failure.Text() + ")";
    return nullptr;
  }
  // A bus that goes away ends this connection, never the program.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!dbus_bus_register(connection, &failure.error)) {
    if (error) *error = "the system bus refused keyloom (" + failure.Text() + ")";
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  return std::unique_ptr<RealtimeKit>(new RealtimeKit(connection));
}

RealtimeKit::~RealtimeKit() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

std::optional<int64_t> RealtimeKit::Property(const char* name, std::string* error) {
  Message call(dbus_message_new_method_call(kService, kObject, "org.freedesktop.DBus.Properties", "Get"));
  if (!call) return std::nullopt;
  const char* interface = kInterface;
  if (!dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  const Message reply = Call(connection_, call.get(), error);
  if (!reply) return std::nullopt;
  DBusMessageIter top;
  DBusMessageIter variant;
  if (!dbus_message_iter_init(reply.get(), &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
    if (error) *error = std::string("RealtimeKit's ") + name + " is not a value";
    return std::nullopt;
  }
  dbus_message_iter_recurse(&top, &variant);
  // RealtimeKit's own types are int32 and int64; any integer is taken.
  switch (dbus_message_iter_get_arg_type(&variant)) {
    case DBUS_TYPE_INT32: {
      dbus_int32_t value = 0;
      dbus_message_iter_get_basic(&variant, &value);
      return value;
    }
    case DBUS_TYPE_UINT32: {
      dbus_uint32_t value = 0;
      dbus_message_iter_get_basic(&variant, &value);
      return value;
    }
    case DBUS_TYPE_INT64: {
      dbus_int64_t value = 0;
      dbus_message_iter_get_basic(&variant, &value);
      return value;
    }
    case DBUS_TYPE_UINT64: {
      dbus_uint64_t value = 0;
      dbus_message_iter_get_basic(&variant, &value);
      if (value > static_cast<dbus_uint64_t>(INT64_MAX)) value = INT64_MAX;
      return static_cast<int64_t>(value);
    }
    default:
      if (error) *error = std::string("RealtimeKit's ") + name + " is not a number";
      return std::nullopt;
  }
}

std::optional<RealtimeKitLimits> RealtimeKit::Limits(std::string* error) {
  const std::optional<int64_t> priority = Property("MaxRealtimePriority", error);
  if (!priority) return std::nullopt;
  const std::optional<int64_t> nice = Property("MinNiceLevel", error);
  if (!nice) return std::nullopt;
  const std::optional<int64_t> rttime = Property("RTTimeUSecMax", error);
  if (!rttime) return std::nullopt;
  RealtimeKitLimits limits;
  limits.maxRealtimePriority = static_cast<int>(std::clamp<int64_t>(*priority, 0, 99));
  limits.minNiceLevel = static_cast<int>(std::clamp<int64_t>(*nice, -20, 19));
  limits.rttimeUsecMax = *rttime;
  return limits;
}

bool RealtimeKit::MakeThreadRealtime(uint64_t thread, uint32_t priority, std::string* error) {
  Message call(dbus_message_new_method_call(kService, kObject, kInterface, "MakeThreadRealtime"));
  if (!call) return false;
  dbus_uint64_t id = thread;
  dbus_uint32_t value = priority;
  if (!dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &id, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID)) {
    return false;
  }
  return Call(connection_, call.get(), error) != nullptr;
}

bool RealtimeKit::MakeThreadHighPriority(uint64_t thread, int32_t niceLevel, std::string* error) {
  Message call(dbus_message_new_method_call(kService, kObject, kInterface, "MakeThreadHighPriority"));
  if (!call) return false;
  dbus_uint64_t id = thread;
  dbus_int32_t value = niceLevel;
  if (!dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &id, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID)) {
    return false;
  }
  return Call(connection_, call.get(), error) != nullptr;
}

}  // namespace keyloom::platform::linux_rt
