// The engine's device code over the Windows backends, under Wine as on
// Windows: discovery over what SetupAPI lists, the device handle writing
// through the overlapped path, and a device-change message reaching the
// engine's keyboard test.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "WinTempDir.h"
#include "config/DeviceConfig.h"
#include "device/FindHidDevices.h"
#include "device/HidDevice.h"
#include "device/HidPath.h"
#include "device/KeyboardMatch.h"
#include "platform/windows/DeviceChangeWindow.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsHidPlatform.h"

namespace keyloom {
namespace {

TEST(EngineOnWindows, DiscoveryFindsEachListedInterfaceByItsOwnIds) {
  platform::windows::WindowsHidPlatform hid;
  platform::HidInterfaceList list;
  ASSERT_TRUE(hid.ListInterfaces(list));
  int checked = 0;
  for (const platform::HidInterfaceEntry& entry : list.interfaces) {
    HidPathIds ids;
    if (entry.fetch != platform::HidPathFetch::Ok || !ParseHidPath(entry.path, ids)) continue;
    const std::vector<HidDeviceInfo> found = FindHidDevices(hid, ids.vid, &ids.pid, 1, ids.mi, ids.col);
    bool listed = false;
    for (const HidDeviceInfo& info : found) listed |= info.path == entry.path;
    EXPECT_TRUE(listed) << "the system's own path must select its interface";
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no HID interface on this machine";
}

TEST(EngineOnWindows, HidDeviceWritesTheWholeReportThroughTheOverlappedPath) {
  test::WinTempDir dir;
  const std::string path = dir.File("interface");
  test::WritePlain(path, "");
  std::wstring wide;
  ASSERT_TRUE(platform::windows::WidenUtf8(path, wide));
  platform::windows::WindowsHidPlatform hid;
  HidDevice device(hid);
  ASSERT_TRUE(device.Open(platform::kHidReadWriteShared, wide));
  const uint8_t report[8] = {0x07, 0xFF, 0xFF, 0x04, 0x05, 0x03, 0x00, 0x01};
  EXPECT_EQ(device.Write(report), 8);
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(test::ReadWhole(path), std::string(reinterpret_cast<const char*>(report), 8));
}

TEST(EngineOnWindows, AnUpperCaseArrivalMessageNamesTheConfiguredKeyboard) {
  DeviceConfig config;
  config.vid = 0x1234;
  config.pid = 0x5678;
  config.usbInterface = 1;
  config.subdevice = -1;
  std::vector<bool> keyboard;
  platform::windows::DeviceChangeWindow window([&](const platform::windows::DeviceInterfaceChange& change) {
    HidPathIds ids;
    keyboard.push_back(ParseHidPath(change.path, ids) && NotifiedPathIsKeyboard(ids, config));
  });
  ASSERT_NE(window.window(), nullptr);

  const auto send = [&](const std::wstring& path) {
    std::vector<unsigned char> record(platform::windows::kDeviceInterfaceHeader + (path.size() + 1) * 2, 0);
    const uint32_t size = static_cast<uint32_t>(record.size());
    const uint32_t type = platform::windows::kDeviceInterfaceType;
    std::memcpy(record.data(), &size, 4);
    std::memcpy(record.data() + 4, &type, 4);
    std::memcpy(record.data() + platform::windows::kDeviceInterfaceHeader, path.c_str(), path.size() * 2);
    SendMessageW(static_cast<HWND>(window.window()), WM_DEVICECHANGE, static_cast<WPARAM>(platform::DeviceChange::Arrival),
                 reinterpret_cast<LPARAM>(record.data()));
  };
  send(L"\\\\?\\HID#VID_1234&PID_5678&MI_01#8&2f1e&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  // A collection number never equals a configured -1.
  send(L"\\\\?\\HID#VID_1234&PID_5678&MI_01&COL02#8&2f1e&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  send(L"\\\\?\\HID#VID_1234&PID_5678&MI_00#8&2f1e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  send(L"\\\\?\\HID#VID_046D&PID_C52B&MI_01#8&2f1e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false, false, false}));
}

}  // namespace
}  // namespace keyloom
