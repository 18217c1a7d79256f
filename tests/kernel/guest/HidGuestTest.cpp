// keyloom's HID backend against the real kernel: a uhid keyboard with the
// sample identifiers, found through FindHidDevices, spoken to through
// HidDevice and keyloom's device command thread, followed through the
// device notifier.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "device/FindHidDevices.h"
#include "device/HidDevice.h"
#include "device/HidPath.h"
#include "kernel/guest/UhidKeyboard.h"
#include "kernel/guest/VirtualInput.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "platform/linux/LinuxDeviceNotifier.h"
#include "platform/linux/LinuxHidPlatform.h"
#include "protocol/CommandPacer.h"
#include "protocol/DeviceCommandThread.h"
#include "protocol/KeyboardCommands.h"
#include "protocol/KeyboardReports.h"

namespace keyloom::kernel_test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kPids[] = {kSamplePid};

// The guest's uhid devices have no USB parent: no interface number, one
// collection, so interface and subdevice are configured as -1.
std::vector<HidDeviceInfo> FindSample(platform::HidPlatform& platform) {
  return FindHidDevices(platform, kSampleVid, kPids, 1, -1, -1);
}

int ThreadsOfThisProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

bool WaitFound(platform::HidPlatform& platform, size_t count) {
  for (int i = 0; i < 400; ++i) {
    if (FindSample(platform).size() == count) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(HidBackend, SampleKeyboard_IsEnumeratedAndSelected_OtherDeviceIsNot) {
  platform::LinuxHidPlatform platform;
  UhidKeyboard keyboard(SampleUhidKeyboard());
  UhidKeyboard other(Renamed(SampleUhidKeyboard(), "another device", 0x1111, 0x2222));
  ASSERT_TRUE(keyboard.Ok() && other.Ok());
  ASSERT_TRUE(WaitFound(platform, 1));
  const std::vector<HidDeviceInfo> found = FindSample(platform);
  EXPECT_EQ(found[0].vid, kSampleVid);
  EXPECT_EQ(found[0].pid, kSamplePid);
  HidPathIds ids;
  ASSERT_TRUE(ParseHidPath(found[0].path, ids));
  EXPECT_EQ(ids.vid, kSampleVid);
  EXPECT_EQ(ids.pid, kSamplePid);
  EXPECT_EQ(ids.mi, -1);
  HidDevice device(platform);
  EXPECT_TRUE(device.Open(kSampleVid, kPids, 1, -1, -1, platform::kHidReadWriteShared));
  EXPECT_TRUE(device.IsOpen());
}

// Opens the sample keyboard once it has shown up.
bool OpenSample(platform::HidPlatform& platform, HidDevice& device) {
  return WaitFound(platform, 1) && device.Open(kSampleVid, kPids, 1, -1, -1, platform::kHidReadWriteShared);
}

// Every command goes out through keyloom's own report builders and the
// device command thread, as the program sends them; the bytes expected here
// are written out so that a fault in a builder shows.
TEST(HidBackend, EveryReport_ReachesTheDeviceByteExact) {
  platform::LinuxHidPlatform platform;
  UhidKeyboard keyboard(SampleUhidKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  HidDevice device(platform);
  ASSERT_TRUE(OpenSample(platform, device));
  // Fresh models without a file: factory defaults, then known entries.
  LightingEffectSettings effects;
  *effects.GetEntry(3) = {.brightness = 4, .speed = 2, .direction = 1, .selection = 3};
  *effects.GetEntry(0) = {.brightness = 4, .speed = 2, .direction = 1, .selection = 3};
  SideLightSettings sideLight;
  sideLight.GetEntry(5)->SetLevel(3);
  CommandPacer pacer;
  {
    DeviceCommandThread commands(device, pacer, nullptr);
    commands.SendLightingEffect(LightingEffectReport(3, *effects.GetEntry(3)));
    commands.SendUnpaced(StartupEffectReport(0, *effects.GetEntry(0)));
    commands.SendSideLight(SideLightReport(5, *sideLight.GetEntry(5)));
    ASSERT_TRUE(commands.WaitUntilIdle(3s));
    int32_t version = -1;
    EXPECT_TRUE(QueryFirmwareVersion(device, version));
    commands.Write(RestoreFactoryReport());
    ASSERT_TRUE(commands.WaitUntilIdle(4s));
  }

  ASSERT_TRUE(keyboard.WaitReports(6, 3000));
  const auto reports = keyboard.Reports();
  ASSERT_EQ(reports.size(), 6u);
  using Kind = UhidKeyboard::Report::Kind;
  const struct {
    Kind kind;
    Bytes bytes;
    const char* what;
  } expected[] = {
      // Lighting: selection 3 goes out as code 2, then the direction.
      {Kind::SetFeature, {0x07, 0xFF, 0xFF, 0x03, 0x04, 0x02, 0x02, 0x01}, "lighting effect"},
      // Start-up: the entry's four bytes in their own order.
      {Kind::SetFeature, {0x07, 0xFF, 0xFF, 0x00, 0x04, 0x02, 0x01, 0x03}, "start-up effect"},
      // Side light: level 3 in the upper, mode 5 in the lower four bits.
      {Kind::SetFeature, {0x07, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x35, 0x00}, "side-light mode"},
      {Kind::SetFeature, {0x07, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "firmware query"},
      {Kind::GetFeature, {0x07}, "firmware reply read"},
      {Kind::Output, {0x07, 0xF0, 0xAA, 0x00, 0x00, 0x00, 0x00, 0x00}, "restore factory"},
  };
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].kind, expected[i].kind) << expected[i].what;
    EXPECT_EQ(reports[i].bytes, expected[i].bytes) << expected[i].what;
  }
}

TEST(HidBackend, FirmwareReply_IsDecodedAsMajorTimes256PlusMinor) {
  platform::LinuxHidPlatform platform;
  UhidKeyboard keyboard(SampleUhidKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  // A minor above 0x7F catches a sign slip; the bytes after it are not read.
  keyboard.SetReply({0x07, 0x03, 0x9C, 0x99, 0x99, 0, 0, 0});
  HidDevice device(platform);
  ASSERT_TRUE(OpenSample(platform, device));
  int32_t version = -1;
  ASSERT_TRUE(QueryFirmwareVersion(device, version));
  EXPECT_EQ(version, 3 * 256 + 0x9C);
  const auto reports = keyboard.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].bytes, (Bytes{0x07, 0xF1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reports[1].kind, UhidKeyboard::Report::GetFeature);
  EXPECT_EQ(reports[1].bytes, Bytes{0x07});
}

// The "slow keyboard" 1a2b:0002 carries a quirk (set by the guest's /init)
// that sends output reports as SET_REPORT requests, which wait for the
// firmware's answer; a plain uhid output report is queued and never waits.
const int32_t kSlowPid = SlowUhidKeyboard().identity.product;

TEST(HidBackend, WriteTheDeviceNeverTakes_ReturnsZeroAfter3000ms) {
  platform::LinuxHidPlatform platform;
  UhidKeyboard keyboard(SlowUhidKeyboard());
  ASSERT_TRUE(keyboard.Ok());
  const int32_t pids[] = {kSlowPid};
  HidDevice device(platform);
  bool opened = false;
  for (int i = 0; i < 400 && !opened; ++i) {
    opened = device.Open(kSampleVid, pids, 1, -1, -1, platform::kHidReadWriteShared);
    if (!opened) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(opened);
  const uint8_t reset[8] = {0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0};
  // Answered: the write completes.
  EXPECT_EQ(device.Write(reset), 8);
  ASSERT_TRUE(keyboard.WaitReports(1, 2000));
  EXPECT_EQ(keyboard.Reports()[0].kind, UhidKeyboard::Report::SetFeature) << "no SET_REPORT";
  // Unanswered: given up after its time-out.
  keyboard.Hold(true);
  const auto start = std::chrono::steady_clock::now();
  const int written = device.Write(reset);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(written, 0);
  EXPECT_GE(elapsed, 2900ms);
  EXPECT_LT(elapsed, 4900ms);  // not the kernel's own 5 s limit

  // The kernel still holds that write: the next ones fail at once instead
  // of each tying up a thread of its own for another 3000 ms.
  const int threads = ThreadsOfThisProcess();
  for (int i = 0; i < 3; ++i) {
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(device.Write(reset), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - again, 1000ms);
  }
  EXPECT_LE(ThreadsOfThisProcess(), threads);

  // Once the kernel gives the held write up (after its own 5 s), writes go
  // through again.
  keyboard.Hold(false);
  int later = 0;
  for (int i = 0; i < 100 && later == 0; ++i) {
    later = device.Write(reset);
    if (later == 0) std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(later, 8);
}

TEST(HidBackend, RemovalAndArrival_AreNotifiedWithMatchingPaths) {
  struct Change {
    platform::DeviceChange event;
    std::wstring path;
  };
  std::vector<Change> changes;
  platform::LinuxDeviceNotifier notifier;
  ASSERT_TRUE(notifier.Active());
  QObject::connect(&notifier, &platform::DeviceNotifier::deviceChanged,
                   [&](platform::DeviceChange event, const QString& path) {
                     changes.push_back({event, path.toStdWString()});
                   });
  auto keyboard = std::make_unique<UhidKeyboard>(SampleUhidKeyboard());
  ASSERT_TRUE(keyboard->Ok());
  ASSERT_TRUE(PumpUntil([&] { return changes.size() >= 1; }, 5s));
  keyboard.reset();
  ASSERT_TRUE(PumpUntil([&] { return changes.size() >= 2; }, 5s));
  keyboard = std::make_unique<UhidKeyboard>(SampleUhidKeyboard());
  ASSERT_TRUE(PumpUntil([&] { return changes.size() >= 3; }, 5s));
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].event, platform::DeviceChange::Arrival);
  EXPECT_EQ(changes[1].event, platform::DeviceChange::RemoveComplete);
  EXPECT_EQ(changes[2].event, platform::DeviceChange::Arrival);
  EXPECT_EQ(changes[1].path, changes[0].path);
  HidPathIds ids;
  ASSERT_TRUE(ParseHidPath(changes[2].path, ids));
  EXPECT_EQ(ids.vid, kSampleVid);
  EXPECT_EQ(ids.pid, kSamplePid);
}

}  // namespace
}  // namespace keyloom::kernel_test
