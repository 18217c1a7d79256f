#include "protocol/DeviceCommandThread.h"

#include "protocol/KeyboardCommands.h"

namespace keyloom {
namespace {

// Read and write access to the interface, as every open of the keyboard asks.
constexpr uint32_t kReadWrite = 0xC0000003;

// The commands are 8-byte feature reports (report id 7 and seven bytes), so
// only a collection with feature reports that long takes them (a longer one
// gets them padded to its length). The keyboard's boot collection and its
// media keys, which have none, refuse every command.
bool TakesCommands(uint16_t featureReportByteLength) { return featureReportByteLength >= HidDevice::kReportLength; }

}  // namespace

DeviceCommandThread::DeviceCommandThread(HidDevice& device, CommandPacer& pacer, ReplyHandler onReply)
    : device_(device),
      pacer_(pacer),
      onReply_(std::move(onReply)),
      queue_({
          // Only the last waiting command can take the new report: one
          // further back would carry the new state past the commands queued
          // after it (an effect overtaking a side-light change asked for
          // before it).
          .fold =
              [](std::deque<Command>& waiting, const Command& newer) {
                if (!IsPaced(newer.kind) || waiting.empty() || waiting.back().kind != newer.kind) return false;
                waiting.back().report = newer.report;
                return true;
              },
          .due = [this](const Command& head) -> std::optional<std::chrono::steady_clock::time_point> {
            if (!IsPaced(head.kind)) return std::nullopt;
            return std::chrono::steady_clock::now() + std::chrono::milliseconds(pacer_.RemainingMs());
          },
          .execute = [this](const Command& command) { Execute(command); },
          // Commands for a keyboard being left behind are dropped.
          .finishOnStop = false,
      }) {}

DeviceCommandThread::~DeviceCommandThread() { Stop(); }

void DeviceCommandThread::Connect(const KeyboardIds& ids) { Enqueue({Kind::Connect, {}, ids, {}}); }

void DeviceCommandThread::OpenArrived(const std::wstring& path) { Enqueue({Kind::OpenArrived, {}, {}, path}); }

void DeviceCommandThread::Reopen(const KeyboardIds& ids) { Enqueue({Kind::Reopen, {}, ids, {}}); }

void DeviceCommandThread::Close() { Enqueue({Kind::Close, {}, {}, {}}); }

void DeviceCommandThread::RestartPacing() { Enqueue({Kind::RestartPacing, {}, {}, {}}); }

void DeviceCommandThread::SendLightingEffect(const KeyboardReport& report) { Enqueue({Kind::Lighting, report, {}, {}}); }

void DeviceCommandThread::SendSideLight(const KeyboardReport& report) { Enqueue({Kind::SideLight, report, {}, {}}); }

void DeviceCommandThread::SendUnpaced(const KeyboardReport& report) { Enqueue({Kind::Unpaced, report, {}, {}}); }

void DeviceCommandThread::Write(const KeyboardReport& report) { Enqueue({Kind::Write, report, {}, {}}); }

void DeviceCommandThread::Enqueue(Command command) { queue_.Push(std::move(command)); }

DeviceReply DeviceCommandThread::OpenAndQuery(DeviceReply::Kind kind, const std::function<bool()>& open) {
  DeviceReply reply;
  reply.kind = kind;
  reply.opened = open();
  // An interface that cannot carry the commands is no connection to the
  // keyboard, whichever path led to it.
  if (reply.opened && !TakesCommands(device_.Caps().featureReportByteLength)) {
    device_.Close();
    reply.opened = false;
  }
  if (reply.opened) reply.versionRead = QueryFirmwareVersion(device_, reply.firmwareVersion);
  return reply;
}

void DeviceCommandThread::Execute(const Command& command) {
  switch (command.kind) {
    case Kind::Connect:
    case Kind::Reopen: {
      const KeyboardIds& ids = command.ids;
      if (command.kind == Kind::Reopen) device_.Close();
      // A product id of 0 means any product: an empty product list.
      const int32_t pids[1] = {ids.pid};
      const auto kind = command.kind == Kind::Connect ? DeviceReply::Kind::Connected : DeviceReply::Kind::Reopened;
      const DeviceReply reply = OpenAndQuery(kind, [&] {
        // Where the identifiers leave a choice (interface or collection -1),
        // the collection that takes the commands, not merely the first.
        return device_.Open(ids.vid, pids, ids.pid == 0 ? 0 : 1, ids.usbInterface, ids.subdevice, kReadWrite, nullptr,
                            [](const HidDeviceInfo& match) { return TakesCommands(match.featureReportByteLength); });
      });
      if (onReply_) onReply_(reply);
      break;
    }
    case Kind::OpenArrived: {
      const DeviceReply reply =
          OpenAndQuery(DeviceReply::Kind::Arrived, [&] { return device_.Open(kReadWrite, command.path); });
      // The keyboard has just come up: its first lighting command waits.
      if (reply.opened) pacer_.SetNow();
      if (onReply_) onReply_(reply);
      break;
    }
    case Kind::Close:
      device_.Close();
      break;
    case Kind::RestartPacing:
      pacer_.SetNow();
      break;
    case Kind::Lighting:
    case Kind::SideLight:
      device_.SetFeature(command.report.data());
      // Stamped after the transfer: the keyboard needs the pause after it
      // has taken the command.
      pacer_.SetNow();
      break;
    case Kind::Unpaced:
      device_.SetFeature(command.report.data());
      break;
    case Kind::Write:
      device_.Write(command.report.data());
      break;
  }
}

bool DeviceCommandThread::WaitUntilIdle(std::chrono::milliseconds timeout) { return queue_.WaitUntilIdle(timeout); }

void DeviceCommandThread::Stop() { queue_.Stop(); }

uint64_t DeviceCommandThread::Replaced() const { return queue_.Folded(); }

}  // namespace keyloom
