// The Windows backends' pure rules: nothing here needs a device, a desktop
// or even Windows, but they run in the Windows build where they are used.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/windows/DeviceBroadcast.h"
#include "platform/windows/DeviceNames.h"
#include "platform/windows/HidReport.h"
#include "platform/windows/LowLevelKeyRecord.h"
#include "platform/windows/MutexName.h"
#include "platform/windows/Utf16.h"

namespace keyloom::platform::windows {
namespace {

// --- UTF-8 and UTF-16 names -------------------------------------------------

struct TextRow {
  const char* utf8;
  std::wstring wide;
};

class Utf16RoundTrip : public testing::TestWithParam<TextRow> {};

TEST_P(Utf16RoundTrip, ConvertsBothWaysWithoutLoss) {
  std::wstring wide;
  ASSERT_TRUE(WidenUtf8(GetParam().utf8, wide));
  EXPECT_EQ(wide, GetParam().wide);
  std::string utf8;
  ASSERT_TRUE(NarrowToUtf8(wide, utf8));
  EXPECT_EQ(utf8, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Names, Utf16RoundTrip,
                         testing::Values(TextRow{"", L""}, TextRow{"C:\\keyloom\\macro.xml", L"C:\\keyloom\\macro.xml"},
                                         TextRow{"\xC3\x9C" "ber", L"\u00DCber"},
                                         TextRow{"\xE9\x94\xAE\xE7\x9B\x98", L"\u952E\u76D8"},
                                         // Beyond the basic plane: a surrogate pair.
                                         TextRow{"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}}));

class InvalidUtf8 : public testing::TestWithParam<const char*> {};

TEST_P(InvalidUtf8, IsRefusedNotPatched) {
  std::wstring wide = L"left over";
  EXPECT_FALSE(WidenUtf8(GetParam(), wide));
  EXPECT_TRUE(wide.empty());
}

INSTANTIATE_TEST_SUITE_P(Bytes, InvalidUtf8,
                         testing::Values("a\x80" "b",              // a lone continuation byte
                                         "\xC0\xAF",               // an overlong '/': could reach another folder
                                         "\xED\xA0\x80",           // a surrogate code point
                                         "\xE9\x94",               // cut short
                                         "\xF4\x90\x80\x80",       // past U+10FFFF
                                         "\xFF"));

class InvalidUtf16 : public testing::TestWithParam<std::wstring> {};

TEST_P(InvalidUtf16, IsRefused) {
  std::string utf8 = "left over";
  EXPECT_FALSE(NarrowToUtf8(GetParam(), utf8));
  EXPECT_TRUE(utf8.empty());
}

INSTANTIATE_TEST_SUITE_P(Units, InvalidUtf16,
                         testing::Values(std::wstring{L'a', wchar_t(0xD83D)},                   // high at the end
                                         std::wstring{wchar_t(0xDE00), L'a'},                   // lone low
                                         std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)},        // reversed pair
                                         std::wstring{wchar_t(0xD83D), L'a', wchar_t(0xDE00)}));  // split pair

// --- Device names -------------------------------------------------------------

struct DeviceNameRow {
  std::wstring path;
  bool device;
};

class DeviceNames : public testing::TestWithParam<DeviceNameRow> {};

TEST_P(DeviceNames, AreToldApartFromFiles) { EXPECT_EQ(IsDevicePath(GetParam().path), GetParam().device); }

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceNames,
    testing::Values(DeviceNameRow{L"NUL", true}, DeviceNameRow{L"C:\\keyloom\\nul.xml", true},
                    DeviceNameRow{L"C:\\keyloom\\Con .xml", true}, DeviceNameRow{L"com1", true},
                    DeviceNameRow{L"lpt9.txt", true}, DeviceNameRow{L"conout$", true},
                    DeviceNameRow{L"\\\\.\\pipe\\keyloom", true}, DeviceNameRow{L"\\\\.\\COM3", true},
                    DeviceNameRow{L"\\\\?\\GLOBALROOT\\Device\\Null", true},
                    // Files, however close their names come.
                    DeviceNameRow{L"C:\\keyloom\\macro.xml", false}, DeviceNameRow{L"nulls.xml", false},
                    DeviceNameRow{L"C:\\con\\macro.xml", false}, DeviceNameRow{L"com10", false},
                    DeviceNameRow{L"\\\\?\\C:\\keyloom\\macro.xml", false},
                    DeviceNameRow{L"\\\\?\\UNC\\server\\share\\macro.xml", false}));

// --- Named mutexes ------------------------------------------------------------

TEST(MutexName, PlainKeyStaysReadableInTheSessionNamespace) {
  EXPECT_EQ(MutexNameFor(L"keyloom-lock-", "HidDevice.Write"), L"Local\\keyloom-lock-HidDevice.Write");
}

TEST(MutexName, KeysThatDifferOnlyInUnsafeCharactersGetDifferentNames) {
  const std::wstring colon = MutexNameFor(L"keyloom-lock-", "HidDevice::Open");
  const std::wstring slash = MutexNameFor(L"keyloom-lock-", "HidDevice//Open");
  EXPECT_NE(colon, slash);
  for (const std::wstring& name : {colon, slash}) {
    EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos) << "a backslash after the namespace names a folder";
  }
}

TEST(MutexName, LongPathsFitAndStayApart) {
  // Two instance paths that share a long head and differ at the very start.
  const std::string tail(400, 'x');
  const std::wstring first = MutexNameFor(L"keyloom-instance-", "C:\\a" + tail);
  const std::wstring second = MutexNameFor(L"keyloom-instance-", "D:\\a" + tail);
  EXPECT_LE(first.size(), 259u);
  EXPECT_LE(second.size(), 259u);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, MutexNameFor(L"keyloom-instance-", "C:\\a" + tail)) << "the name must be stable across calls";
}

// --- HID report sizes ---------------------------------------------------------

struct ReportRow {
  size_t length;
  uint16_t deviceLength;
  size_t expectedSize;  // 0: refused
};

class ReportSizing : public testing::TestWithParam<ReportRow> {};

TEST_P(ReportSizing, FitsTheCollectionOrRefuses) {
  const uint8_t report[9] = {0x07, 0xFF, 0xFF, 3, 4, 5, 6, 7, 8};
  const ReportRow row = GetParam();
  const std::vector<uint8_t> sized = SizedReport(report, row.length, row.deviceLength);
  ASSERT_EQ(sized.size(), row.expectedSize);
  for (size_t i = 0; i < sized.size(); ++i) EXPECT_EQ(sized[i], i < row.length ? report[i] : 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReportSizing,
                         testing::Values(ReportRow{8, 8, 8},    // exactly the collection's size
                                         ReportRow{8, 9, 9},    // padded with zeros after the report
                                         ReportRow{4, 4, 4},    // a short output report
                                         ReportRow{8, 0, 8},    // unknown size: as given
                                         ReportRow{8, 4, 0},    // cutting would change the command
                                         ReportRow{0, 8, 0}));  // nothing to send

TEST(ReportSizing, NullBufferIsRefused) { EXPECT_TRUE(SizedReport(nullptr, 8, 8).empty()); }

TEST(FeatureReply, FillsTheCallersBufferExactly) {
  uint8_t buffer[8];
  std::memset(buffer, 0xAA, sizeof buffer);
  CopyReply({0x07, 1, 2}, buffer, sizeof buffer);
  const uint8_t expected[8] = {0x07, 1, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, 8), 0);

  // A longer reply never writes past the caller's buffer.
  uint8_t guarded[5] = {0, 0, 0, 0, 0x5A};
  CopyReply({1, 2, 3, 4, 5, 6, 7, 8, 9}, guarded, 4);
  EXPECT_EQ(guarded[3], 4);
  EXPECT_EQ(guarded[4], 0x5A);
}

// --- Device-change broadcasts ---------------------------------------------------

// A DEV_BROADCAST_DEVICEINTERFACE_W record as the system lays it out: the
// header, then the path in UTF-16 with its NUL, its size field counting all.
std::vector<unsigned char> InterfaceRecord(const std::u16string& path, uint32_t type = kDeviceInterfaceType,
                                           bool terminated = true) {
  const size_t pathBytes = (path.size() + (terminated ? 1 : 0)) * 2;
  std::vector<unsigned char> record(kDeviceInterfaceHeader + pathBytes + 8, 0xEE);  // guard bytes past the end
  const uint32_t size = static_cast<uint32_t>(kDeviceInterfaceHeader + pathBytes);
  std::memcpy(record.data(), &size, 4);
  std::memcpy(record.data() + 4, &type, 4);
  std::memset(record.data() + 8, 0, kDeviceInterfaceHeader - 8);
  std::memcpy(record.data() + kDeviceInterfaceHeader, path.data(), path.size() * 2);
  if (terminated) std::memset(record.data() + kDeviceInterfaceHeader + path.size() * 2, 0, 2);
  return record;
}

constexpr auto kArrival = static_cast<uint32_t>(DeviceChange::Arrival);
constexpr auto kRemoval = static_cast<uint32_t>(DeviceChange::RemoveComplete);

const std::u16string kKeyboardPath = u"\\\\?\\HID#VID_1234&PID_5678&MI_01&COL02#7&1a2b3c4d&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}";

TEST(DeviceBroadcast, ArrivalAndRemovalCarryTheInterfacePath) {
  const auto record = InterfaceRecord(kKeyboardPath);
  for (uint32_t event : {kArrival, kRemoval}) {
    const auto change = ParseDeviceBroadcast(event, record.data());
    ASSERT_TRUE(change) << std::hex << event;
    EXPECT_EQ(static_cast<uint32_t>(change->event), event);
    EXPECT_EQ(change->path, std::wstring(kKeyboardPath.begin(), kKeyboardPath.end()));
  }
}

TEST(DeviceBroadcast, IgnoresOtherEventsAndRecordTypes) {
  const auto record = InterfaceRecord(kKeyboardPath);
  EXPECT_FALSE(ParseDeviceBroadcast(0x0007, record.data())) << "DBT_DEVNODES_CHANGED";
  EXPECT_FALSE(ParseDeviceBroadcast(0x8001, record.data())) << "DBT_DEVICEQUERYREMOVE";
  const auto volume = InterfaceRecord(u"E:", 2);
  EXPECT_FALSE(ParseDeviceBroadcast(kArrival, volume.data()));
  EXPECT_FALSE(ParseDeviceBroadcast(kArrival, nullptr));
}

TEST(DeviceBroadcast, NeverReadsPastTheRecordsOwnSize) {
  // No NUL: the path ends where the size says the record ends, not at the
  // guard bytes behind it.
  const auto unterminated = InterfaceRecord(u"\\\\?\\hid#vid_1234", kDeviceInterfaceType, false);
  const auto change = ParseDeviceBroadcast(kArrival, unterminated.data());
  ASSERT_TRUE(change);
  EXPECT_EQ(change->path, L"\\\\?\\hid#vid_1234");

  // A size too small for any path.
  auto tiny = InterfaceRecord(u"x");
  const uint32_t headerOnly = kDeviceInterfaceHeader;
  std::memcpy(tiny.data(), &headerOnly, 4);
  EXPECT_FALSE(ParseDeviceBroadcast(kArrival, tiny.data()));
}

// --- Low-level hook records ----------------------------------------------------

// Field for field the system's KBDLLHOOKSTRUCT, as the hook receives it.
struct SystemRecord {
  unsigned long vkCode;
  unsigned long scanCode;
  unsigned long flags;
  unsigned long time;
  uintptr_t dwExtraInfo;
};

struct HookRow {
  const char* what;
  SystemRecord system;
  uint32_t vk;
  uint32_t flags;
  int32_t keyCode;
  bool ownInjection;
};

class HookRecord : public testing::TestWithParam<HookRow> {};

TEST_P(HookRecord, BecomesTheEnginesRecord) {
  const HookRow row = GetParam();
  const KBDLLHOOKSTRUCT record = ToEngineRecord(row.system);
  EXPECT_EQ(record.vkCode, row.vk);
  EXPECT_EQ(record.scanCode, row.system.scanCode);
  EXPECT_EQ(record.flags, row.flags);
  EXPECT_EQ(record.time, row.system.time);
  EXPECT_EQ(record.dwExtraInfo, row.system.dwExtraInfo);
  EXPECT_EQ(KeyCodeOf(record), row.keyCode);
  EXPECT_EQ(IsOwnInjectedKey(record), row.ownInjection);
}

INSTANTIATE_TEST_SUITE_P(
    Events, HookRecord,
    testing::Values(HookRow{"main Enter", {vk::Enter, 0x1C, 0, 1000, 0}, vk::Enter, 0, vk::Enter, false},
                    HookRow{"keypad Enter is extended", {vk::Enter, 0x1C, kLlkhfExtended, 1001, 0}, vk::Enter,
                            kLlkhfExtended, vk::Enter | vk::kExtended, false},
                    HookRow{"release of right Ctrl", {vk::RightCtrl, 0x1D, kLlkhfExtended | kLlkhfUp, 2, 0},
                            vk::RightCtrl, kLlkhfExtended | kLlkhfUp, vk::RightCtrl | vk::kExtended, false},
                    HookRow{"keyloom's own key", {vk::A, 0x1E, kLlkhfInjected, 3, 0xFFFFFFFF}, vk::A, kLlkhfInjected,
                            vk::A, true},
                    HookRow{"another program's key", {vk::A, 0x1E, kLlkhfInjected, 4, 0}, vk::A, kLlkhfInjected, vk::A,
                            false},
                    HookRow{"keyloom's mark without injection", {vk::A, 0x1E, 0, 5, 0xFFFFFFFF}, vk::A, 0, vk::A,
                            false},
                    HookRow{"a near-miss mark", {vk::A, 0x1E, kLlkhfInjected, 6, 0xFFFFFFFE}, vk::A, kLlkhfInjected,
                            vk::A, false},
                    // Bits no system sets, keyloom's passed-on bit among them, never get through.
                    HookRow{"unknown flag bits", {vk::A, 0x1E, kPassedOnFlag | 0x40 | kLlkhfAltDown, 7, 0}, vk::A,
                            kLlkhfAltDown, vk::A, false},
                    HookRow{"code above a byte", {0x1000 | vk::A, 0x1E, 0, 8, 0}, vk::A, 0, vk::A, false}),
    [](const testing::TestParamInfo<HookRow>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
}  // namespace keyloom::platform::windows
