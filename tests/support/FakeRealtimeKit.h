#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct DBusConnection DBusConnection;
typedef struct DBusMessage DBusMessage;

namespace keyloom::test {

// A message bus of the test's own: a dbus-daemon listening on a socket in
// a temporary folder, ended with the object. Point keyloom at it with
// DBUS_SYSTEM_BUS_ADDRESS=Address().
class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& folder);
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // False when dbus-daemon could not be started or did not listen in time.
  bool Running() const { return running_; }
  std::string Address() const { return "unix:path=" + socket_.string(); }

 private:
  std::filesystem::path socket_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// RealtimeKit's interface on a bus, answering as a test tells it: its
// three properties, and MakeThreadRealtime and MakeThreadHighPriority
// granted or refused with a D-Bus error. It records every call.
class FakeRealtimeKit {
 public:
  struct Behaviour {
    int maxRealtimePriority = 20;
    int minNiceLevel = -15;
    int64_t rttimeUsecMax = 200000;
    // Empty: granted; else the D-Bus error name the call is refused with.
    std::string realtimeError;
    std::string highPriorityError;
  };
  struct Call {
    std::string method;
    uint64_t thread = 0;
    int64_t value = 0;  // the real-time priority or the nice level asked for
  };

  FakeRealtimeKit(const std::string& busAddress, Behaviour behaviour);
  ~FakeRealtimeKit();
  FakeRealtimeKit(const FakeRealtimeKit&) = delete;
  FakeRealtimeKit& operator=(const FakeRealtimeKit&) = delete;

  // True once it owns RealtimeKit's name on the bus.
  bool Serving() const { return serving_; }
  std::vector<Call> Calls() const;

 private:
  void Serve();
  void Answer(DBusMessage* message);

  const Behaviour behaviour_;
  DBusConnection* connection_ = nullptr;
  bool serving_ = false;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::thread thread_;
};

}  // namespace keyloom::test
