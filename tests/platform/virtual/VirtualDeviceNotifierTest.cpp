// The virtual keyboard's plugging and unplugging as the program's event
// loop hears of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cstdint>
#include <vector>

#include "platform/virtual/VirtualDeviceNotifier.h"
#include "platform/virtual/VirtualHidPlatform.h"
#include "platform/virtual/VirtualKeyboard.h"

namespace keyloom::platform {
namespace {

class VirtualKeyboardFixture : public ::testing::Test {
 protected:
  HidHandle OpenInterface(int index) {
    return hid.Open(keyboard.Interfaces()[index].path, kHidReadWriteShared);
  }
  HidHandle OpenCommands() { return OpenInterface(1); }

  VirtualKeyboard keyboard;
  VirtualHidPlatform hid{keyboard};
};

class VirtualKeyboardHotplug : public VirtualKeyboardFixture {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platform_virtual_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
};

TEST_F(VirtualKeyboardHotplug, UnplugAndPlugRaiseNotificationsFromTheEventLoop) {
  VirtualDeviceNotifier notifier(keyboard);
  QSignalSpy spy(&notifier, &DeviceNotifier::deviceChanged);
  const HidHandle before = OpenCommands();

  keyboard.Unplug();
  EXPECT_EQ(spy.count(), 0) << "delivered from the event loop, not from inside Unplug";
  QCoreApplication::processEvents();
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy[1][0].value<DeviceChange>(), DeviceChange::RemoveComplete);
  EXPECT_EQ(spy[1][1].toString().toStdWString(), keyboard.CommandInterface().notifiedPath);
  EXPECT_TRUE(spy[1][1].toString().startsWith("\\\\?\\HID#VID_1A2B&PID_0001&MI_01&COL01#"));

  HidInterfaceList list;
  ASSERT_TRUE(hid.ListInterfaces(list));
  EXPECT_TRUE(list.interfaces.empty());
  EXPECT_EQ(OpenCommands(), kInvalidHidHandle);

  keyboard.Plug();
  QCoreApplication::processEvents();
  ASSERT_EQ(spy.count(), 6);
  EXPECT_EQ(spy[5][0].value<DeviceChange>(), DeviceChange::Arrival);
  EXPECT_EQ(spy[4][1].toString(), spy[1][1].toString()) << "arrival and removal name the same interface";

  const uint8_t effect[8] = {0x07, 0xFF, 0xFF, 0x01, 0x05, 0x01, 0x00, 0x00};
  EXPECT_FALSE(hid.SetFeature(before, effect, 8)) << "a handle from before the unplug is dead";
  EXPECT_TRUE(hid.SetFeature(OpenCommands(), effect, 8));
}

TEST_F(VirtualKeyboardHotplug, FactoryResetMakesTheKeyboardLeaveAndComeBack) {
  VirtualDeviceNotifier notifier(keyboard);
  QSignalSpy spy(&notifier, &DeviceNotifier::deviceChanged);
  const uint8_t reset[8] = {0x07, 0xF0, 0xAA};
  ASSERT_TRUE(hid.BeginWrite(OpenCommands(), reset, 8).completed);
  QCoreApplication::processEvents();
  ASSERT_EQ(spy.count(), 6);
  EXPECT_EQ(spy[0][0].value<DeviceChange>(), DeviceChange::RemoveComplete);
  EXPECT_EQ(spy[3][0].value<DeviceChange>(), DeviceChange::Arrival);
  EXPECT_TRUE(keyboard.Plugged());
  EXPECT_EQ(keyboard.State().factoryResets, 1);
}

}  // namespace
}  // namespace keyloom::platform
