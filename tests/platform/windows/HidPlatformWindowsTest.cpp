// The Windows HID platform without a keyboard: listing works (and finds
// whatever the machine has), and the handle bookkeeping and the overlapped
// write run against a file and a pipe, which take writes the way a HID
// interface does.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>

#include "WinTempDir.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsHidPlatform.h"

namespace keyloom::platform::windows {
namespace {

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  WidenUtf8(utf8, wide);
  return wide;
}

const uint8_t kReport[8] = {0x07, 0xFF, 0xFF, 0x02, 0x05, 0x03, 0x00, 0x01};

TEST(WindowsHidPlatform, ListsTheHidInterfacesOfTheMachine) {
  WindowsHidPlatform hid;
  HidInterfaceList list;
  ASSERT_TRUE(hid.ListInterfaces(list));
  for (const HidInterfaceEntry& entry : list.interfaces) {
    if (entry.fetch == HidPathFetch::Ok) {
      EXPECT_FALSE(entry.path.empty());
    }
  }
}

TEST(WindowsHidPlatform, FailedOpenAndUnknownHandlesFailEveryOperation) {
  WindowsHidPlatform hid;
  EXPECT_EQ(hid.Open(L"", kHidReadWriteShared), kInvalidHidHandle);
  EXPECT_EQ(hid.Open(L"\\\\?\\hid#vid_1234&pid_5678#none#{4d1e55b2-f16f-11cf-88cb-001111000030}", kHidReadWriteShared),
            kInvalidHidHandle);
  uint8_t buffer[8] = {0x07};
  HidAttributes attributes;
  HidCaps caps;
  uint32_t bytes = 99;
  for (HidHandle handle : {kNullHidHandle, kInvalidHidHandle, HidHandle{12345}}) {
    EXPECT_FALSE(hid.GetAttributes(handle, attributes));
    EXPECT_FALSE(hid.GetCaps(handle, caps));
    EXPECT_FALSE(hid.SetFeature(handle, buffer, 8));
    EXPECT_FALSE(hid.GetFeature(handle, buffer, 8));
    const HidWriteStart start = hid.BeginWrite(handle, buffer, 8);
    EXPECT_FALSE(start.completed);
    EXPECT_EQ(start.error, kHidErrorInvalidHandle);
    EXPECT_FALSE(hid.WaitWrite(handle, 0, bytes));
    EXPECT_EQ(bytes, 0u);
    EXPECT_FALSE(hid.Close(handle));
  }
}

TEST(WindowsHidPlatform, HandlesAreNeverReusedAfterClose) {
  test::WinTempDir dir;
  const std::string path = dir.File("interface");
  test::WritePlain(path, "");
  WindowsHidPlatform hid;
  const HidHandle first = hid.Open(Wide(path), kHidReadWriteShared);
  ASSERT_GT(first, kNullHidHandle);
  EXPECT_TRUE(hid.Close(first));
  EXPECT_FALSE(hid.Close(first));
  const HidHandle second = hid.Open(Wide(path), kHidReadWriteShared);
  EXPECT_NE(second, first);
  uint8_t buffer[8] = {};
  EXPECT_EQ(hid.BeginWrite(first, buffer, 8).error, kHidErrorInvalidHandle)
      << "the closed handle must not reach the new one";
  hid.Close(second);
}

TEST(WindowsHidPlatform, WriteHandsTheWholeReportToTheSystem) {
  test::WinTempDir dir;
  const std::string path = dir.File("interface");
  test::WritePlain(path, "");
  WindowsHidPlatform hid;
  const HidHandle handle = hid.Open(Wide(path), kHidReadWriteShared);
  ASSERT_GT(handle, kNullHidHandle);
  uint8_t report[8];
  std::memcpy(report, kReport, 8);
  HidWriteStart start = hid.BeginWrite(handle, report, 8);
  std::memset(report, 0, 8);  // the platform has its own copy by now
  uint32_t bytes = 0;
  if (!start.completed) {
    ASSERT_EQ(start.error, kHidErrorIoPending);
    ASSERT_TRUE(hid.WaitWrite(handle, 3000, bytes));
  } else {
    bytes = start.bytes;
  }
  EXPECT_EQ(bytes, 8u);
  hid.Close(handle);
  EXPECT_EQ(test::ReadWhole(path), std::string(reinterpret_cast<const char*>(kReport), 8));
}

TEST(WindowsHidPlatform, AWriteThatNobodyTakesIsGivenUpAndTheNextOneStartsAfresh) {
  // A pipe that nobody reads and that buffers nothing: a write to it stays
  // pending, as one to a keyboard that does not answer does.
  const std::wstring name = L"\\\\.\\pipe\\keyloom-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count());
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  WindowsHidPlatform hid;
  const HidHandle handle = hid.Open(name, kHidAccessWrite | kHidShareRead | kHidShareWrite);
  ASSERT_GT(handle, kNullHidHandle);

  const HidWriteStart start = hid.BeginWrite(handle, kReport, 8);
  if (start.completed) {
    CloseHandle(server);
    GTEST_SKIP() << "this system's pipes buffer the write, so nothing stays pending";
  }
  ASSERT_EQ(start.error, kHidErrorIoPending);
  uint32_t bytes = 99;
  EXPECT_FALSE(hid.WaitWrite(handle, 100, bytes));
  EXPECT_EQ(bytes, 0u);

  // Cancelled by the wait's end: the next write either starts afresh or
  // is told the system still holds the old one, never mixed with it.
  const HidWriteStart next = hid.BeginWrite(handle, kReport, 8);
  EXPECT_TRUE(next.completed || next.error == kHidErrorIoPending || next.error == kHidErrorBusy)
      << "error " << next.error;
  EXPECT_TRUE(hid.Close(handle));
  CloseHandle(server);
}

}  // namespace
}  // namespace keyloom::platform::windows
