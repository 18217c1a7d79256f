#include <gtest/gtest.h>

#include "device/HidDevice.h"
#include "platform/virtual/VirtualHidPlatform.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "protocol/KeyboardCommands.h"

namespace keyloom {
namespace {

class KeyboardCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device.Open(VirtualKeyboard::kVendorId, pids, 1, VirtualKeyboard::kCommandInterface,
                            VirtualKeyboard::kCommandCollection, platform::kHidReadWriteShared));
  }

  using VirtualKeyboard = platform::VirtualKeyboard;
  const int32_t pids[1] = {VirtualKeyboard::kProductId};
  VirtualKeyboard keyboard;
  platform::VirtualHidPlatform hid{keyboard};
  HidDevice device{hid};
};

TEST_F(KeyboardCommandsTest, FirmwareQuery_ReadsTheVersion) {
  keyboard.SetFirmwareVersion(1, 0x85);
  int32_t version = -1;
  EXPECT_TRUE(QueryFirmwareVersion(device, version));
  EXPECT_EQ(version, 0x0185);
  EXPECT_EQ(keyboard.State().firmwareQueries, 1);
}

TEST_F(KeyboardCommandsTest, FirmwareQueryThatFails_KeepsThePreviousVersion) {
  int32_t version = 0x0102;
  keyboard.SetFailFeatureTransfers(true);
  EXPECT_FALSE(QueryFirmwareVersion(device, version));
  EXPECT_EQ(version, 0x0102);
  keyboard.SetFailFeatureTransfers(false);
  device.Close();
  EXPECT_FALSE(QueryFirmwareVersion(device, version));
  EXPECT_EQ(version, 0x0102);
  EXPECT_EQ(keyboard.State().reportsReceived, 0) << "a closed device is not asked";
}

}  // namespace
}  // namespace keyloom
