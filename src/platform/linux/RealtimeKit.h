#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct DBusConnection DBusConnection;

namespace keyloom::platform::linux_rt {

// What RealtimeKit grants at most, from its properties.
struct RealtimeKitLimits {
  int maxRealtimePriority = 0;
  int minNiceLevel = 0;
  int64_t rttimeUsecMax = 0;  // the RLIMIT_RTTIME a process must have to be served
};

// A client of RealtimeKit (org.freedesktop.RealtimeKit1), the system
// service that hands real-time scheduling to desktop users' threads, on a
// private connection to the system bus. Every call waits at most a few
// seconds; errors are their D-Bus name and message, in `error`.
class RealtimeKit {
 public:
  // The system bus: $DBUS_SYSTEM_BUS_ADDRESS, read on each call (so a test
  // can point it at a bus of its own), else the well-known socket.
  static std::string SystemBusAddress();
  // Connects and registers on the bus at `address`; null when it cannot.
  static std::unique_ptr<RealtimeKit> Connect(const std::string& address, std::string* error);

  ~RealtimeKit();
  RealtimeKit(const RealtimeKit&) = delete;
  RealtimeKit& operator=(const RealtimeKit&) = delete;

  // Reading them starts RealtimeKit when the bus can start it.
  std::optional<RealtimeKitLimits> Limits(std::string* error);
  // `thread` is the kernel's thread id, of a thread of this process.
  bool MakeThreadRealtime(uint64_t thread, uint32_t priority, std::string* error);
  bool MakeThreadHighPriority(uint64_t thread, int32_t niceLevel, std::string* error);

 private:
  explicit RealtimeKit(DBusConnection* connection) : connection_(connection) {}
  std::optional<int64_t> Property(const char* name, std::string* error);

  DBusConnection* connection_;
};

}  // namespace keyloom::platform::linux_rt
