// Which of the keyboard's collections keyloom connects to, with capabilities
// read from report descriptors as the hidraw backend reads them: only one
// whose feature reports hold the commands' 8 bytes counts as the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "device/HidDevice.h"
#include "support/ScriptedHidPlatform.h"
#include "platform/linux/SampleDescriptors.h"
#include "platform/linux/ReportDescriptor.h"
#include "protocol/DeviceCommandThread.h"

namespace keyloom {
namespace {

using namespace std::chrono_literals;

// Named as the hidraw backend names them: interface 0 is the boot keyboard;
// interface 1 holds media keys (col01) and the vendor collection (col02).
const wchar_t* const kBoot = L"hid#vid_1a2b&pid_0001&mi_00#/dev/hidraw3";
const wchar_t* const kMedia = L"hid#vid_1a2b&pid_0001&mi_01&col01#/dev/hidraw4";
const wchar_t* const kVendor = L"hid#vid_1a2b&pid_0001&mi_01&col02#/dev/hidraw4";

struct CollectionCase {
  const char* name;
  int32_t usbInterface;  // as config.xml gives them
  int32_t subdevice;
  const wchar_t* opened;  // null: not connected
};
std::ostream& operator<<(std::ostream& os, const CollectionCase& c) { return os << c.name; }

class CommandCollection : public testing::TestWithParam<CollectionCase> {
 protected:
  CommandCollection() {
    const auto boot =
        platform::ParseTopLevelCollections(platform::kBootKeyboard.data(), platform::kBootKeyboard.size());
    const auto second =
        platform::ParseTopLevelCollections(platform::kCommandInterface.data(), platform::kCommandInterface.size());
    Add(kBoot, boot.at(0));
    Add(kMedia, second.at(0));
    Add(kVendor, second.at(1));
  }
  void Add(const wchar_t* path, const platform::HidCaps& caps) {
    test::ScriptedHidPlatform::Device device;
    device.caps = caps;
    hid_.AddInterface(path, device);
  }
  // The path of the handle the device thread kept open; empty when none.
  std::wstring OpenPath() const {
    for (const auto& call : hid_.opens) {
      if (call.result == device_.Handle()) return call.path;
    }
    return {};
  }

  test::ScriptedHidPlatform hid_;
  HidDevice device_{hid_};
  CommandPacer pacer_;
  std::mutex mutex_;
  std::vector<DeviceReply> replies_;
};

TEST_P(CommandCollection, ConnectsOnlyToTheCollectionThatTakesTheCommands) {
  const CollectionCase& c = GetParam();
  {
    DeviceCommandThread thread(device_, pacer_, [this](const DeviceReply& reply) {
      const std::lock_guard lock(mutex_);
      replies_.push_back(reply);
    });
    thread.Connect(KeyboardIds{0x1A2B, 0x0001, c.usbInterface, c.subdevice});
    ASSERT_TRUE(thread.WaitUntilIdle(2s));
  }
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0].opened, c.opened != nullptr);
  EXPECT_EQ(device_.IsOpen(), c.opened != nullptr);
  if (c.opened != nullptr) {
    EXPECT_EQ(OpenPath(), c.opened);
    EXPECT_TRUE(replies_[0].versionRead) << "the firmware query went to it";
  } else {
    EXPECT_FALSE(replies_[0].versionRead);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, CommandCollection,
    testing::Values(
        CollectionCase{"AnyInterfaceAndCollectionFindTheVendorCollection", -1, -1, kVendor},
        CollectionCase{"InterfaceOneWithAnyCollectionPassesOverTheMediaKeys", 1, -1, kVendor},
        CollectionCase{"TheVendorCollectionNamedExactly", 1, 2, kVendor},
        CollectionCase{"TheBootKeyboardNamedExactlyIsNoConnection", 0, -1, nullptr},
        CollectionCase{"TheMediaKeysNamedExactlyAreNoConnection", 1, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
  uint16_t featureLength;  // of the first collection, report id included
  bool taken;
};

// The first collection is taken when its feature reports hold the 8 bytes;
// otherwise the second, whose reports are exactly 8 bytes long.
TEST(CommandCollectionLength, AFeatureReportShorterThanTheCommandsIsPassedOver) {
  for (const LengthCase c : {LengthCase{0, false}, LengthCase{4, false}, LengthCase{7, false}, LengthCase{8, true},
                             LengthCase{65, true}}) {
    test::ScriptedHidPlatform hid;
    test::ScriptedHidPlatform::Device first, second;
    first.caps.featureReportByteLength = c.featureLength;
    second.caps.featureReportByteLength = 8;
    hid.AddInterface(kMedia, first);
    hid.AddInterface(kVendor, second);
    HidDevice device(hid);
    CommandPacer pacer;
    {
      DeviceCommandThread thread(device, pacer, {});
      thread.Connect(KeyboardIds{0x1A2B, 0x0001, 1, -1});
      ASSERT_TRUE(thread.WaitUntilIdle(2s));
    }
    ASSERT_TRUE(device.IsOpen()) << c.featureLength;
    std::wstring opened;
    for (const auto& call : hid.opens) {
      if (call.result == device.Handle()) opened = call.path;
    }
    EXPECT_EQ(opened, c.taken ? kMedia : kVendor) << c.featureLength;
  }
}

TEST(CommandCollectionArrival, AnArrivedBootKeyboardIsClosedAgainAndRepliesNotOpened) {
  test::ScriptedHidPlatform hid;
  test::ScriptedHidPlatform::Device boot;
  boot.caps = platform::ParseTopLevelCollections(platform::kBootKeyboard.data(), platform::kBootKeyboard.size()).at(0);
  hid.AddInterface(kBoot, boot);
  HidDevice device(hid);
  CommandPacer pacer;
  std::vector<DeviceReply> replies;
  {
    DeviceCommandThread thread(device, pacer, [&replies](const DeviceReply& reply) { replies.push_back(reply); });
    thread.OpenArrived(kBoot);
    ASSERT_TRUE(thread.WaitUntilIdle(2s));
  }
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].opened);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(hid.featureCalls, 0) << "no firmware query to a collection without the commands";
}

}  // namespace
}  // namespace keyloom
