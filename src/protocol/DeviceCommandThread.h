#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "device/HidDevice.h"
#include "protocol/CommandPacer.h"
#include "protocol/KeyboardReports.h"
#include "runtime/QueueThread.h"

namespace keyloom {

// The keyboard's identifiers as config.xml gives them.
struct KeyboardIds {
  int32_t vid = 0;
  int32_t pid = 0;  // 0: any product
  int32_t usbInterface = -1;
  int32_t subdevice = -1;
};

// What became of a connection command, handed to the owner on the device
// thread (the main window carries it over to the UI thread).
struct DeviceReply {
  enum class Kind { Connected, Arrived, Reopened };
  Kind kind = Kind::Connected;
  bool opened = false;
  // Whether the firmware query after the open succeeded, and its answer
  // (major × 256 + minor).
  bool versionRead = false;
  int32_t firmwareVersion = -1;
};

// Sends the keyboard's commands from one thread of their own, in the order
// they were asked for, so that no other thread ever waits on the keyboard
// (a write may take 3000 ms; lighting commands keep 100 ms apart). A
// lighting or side-light command that is the last one waiting is replaced
// by a newer one of the same kind, so a slider dragged quickly sends its
// latest position rather than every step in arrears; a command is never
// carried past one of another kind asked for before it, so the keyboard
// sees the kinds in the order they were asked for (effect 2, effect 4,
// side 1, effect 6 never arrives as effect 6 before side 1). The thread
// sleeps while there is nothing to send.
class DeviceCommandThread {
 public:
  using ReplyHandler = std::function<void(const DeviceReply&)>;

  // `device` and `pacer` are used from the device thread only from now on.
  DeviceCommandThread(HidDevice& device, CommandPacer& pacer, ReplyHandler onReply);
  ~DeviceCommandThread();
  DeviceCommandThread(const DeviceCommandThread&) = delete;
  DeviceCommandThread& operator=(const DeviceCommandThread&) = delete;

  // Finds and opens the keyboard by its identifiers and reads its firmware
  // version (reply Connected). Of the interfaces that match, the first whose
  // feature reports hold the commands' 8 bytes is opened; every open, also by
  // path, that reaches an interface without them (a boot keyboard) is closed
  // again and replies not opened.
  void Connect(const KeyboardIds& ids);
  // Opens the arrived interface by its path and reads the version (reply
  // Arrived); a successful open also restarts the lighting pause.
  void OpenArrived(const std::wstring& path);
  // Closes and opens again by identifiers, then reads the version (reply
  // Reopened).
  void Reopen(const KeyboardIds& ids);
  void Close();
  // The next lighting command waits 100 ms from now.
  void RestartPacing();
  // Lighting commands, 100 ms apart; the last waiting command, when it is of
  // the same kind, is replaced (see above).
  void SendLightingEffect(const KeyboardReport& report);
  void SendSideLight(const KeyboardReport& report);
  // A feature report without pacing (the start-up effect).
  void SendUnpaced(const KeyboardReport& report);
  // An output report (the factory reset), with the 3000 ms write time-out.
  void Write(const KeyboardReport& report);

  // Waits until every command asked for so far has been carried out; false
  // when `timeout` ran out first. For tests and shutdown.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);
  // Drops what is still queued, lets the command in progress finish and
  // ends the thread. The destructor stops too.
  void Stop();

  // Lighting reports replaced before they were sent, since construction.
  uint64_t Replaced() const;

 private:
  enum class Kind { Connect, OpenArrived, Reopen, Close, RestartPacing, Lighting, SideLight, Unpaced, Write };
  struct Command {
    Kind kind;
    KeyboardReport report{};
    KeyboardIds ids;
    std::wstring path;
  };

  void Enqueue(Command command);
  void Execute(const Command& command);
  DeviceReply OpenAndQuery(DeviceReply::Kind kind, const std::function<bool()>& open);
  static bool IsPaced(Kind kind) { return kind == Kind::Lighting || kind == Kind::SideLight; }

  HidDevice& device_;
  CommandPacer& pacer_;
  ReplyHandler onReply_;
  // Last: its thread starts once everything it reaches exists.
  QueueThread<Command> queue_;
};

}  // namespace keyloom
