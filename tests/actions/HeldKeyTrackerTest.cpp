#include "actions/HeldKeyTracker.h"

#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"
#include "platform/test/KeyTraffic.h"
#include "platform/test/RecordingInjector.h"

namespace keyloom {
namespace {

using platform::kKeyEventFExtendedKey;
using platform::kKeyEventFKeyUp;
using platform::kKeyloomExtraInfo;

TEST(HeldKeyTracker, ReleaseAll_ReleasesWhatIsStillDown_LastPressedFirst) {
  platform::RecordingInjector injector;
  HeldKeyTracker keys(&injector);
  keys.KeybdEvent(vk::LeftCtrl, 0x1D, 0, kKeyloomExtraInfo);
  keys.KeybdEvent(vk::LeftWin, 0x5B, kKeyEventFExtendedKey, kKeyloomExtraInfo);
  keys.KeybdEvent('A', 0x1E, 0, kKeyloomExtraInfo);
  keys.KeybdEvent('A', 0x1E, kKeyEventFKeyUp, kKeyloomExtraInfo);
  keys.KeybdEvent('A', 0x1E, kKeyEventFKeyUp, kKeyloomExtraInfo);  // an up too many is harmless

  EXPECT_EQ(keys.ReleaseAll(), 2);
  EXPECT_EQ(platform::FormatInjected(injector.Events()),
            "+CtrlLeft +WinLeft:x +A -A -A -WinLeft:x -CtrlLeft");
  EXPECT_TRUE(injector.HeldKeys().empty());
  EXPECT_EQ(keys.ReleaseAll(), 0);
}

// The keypad's Enter and the main one share a virtual-key code but are two
// keys (on Linux two evdev keys): each held one is released for itself.
TEST(HeldKeyTracker, ReleaseAll_ReleasesTheExtendedAndThePlainKeyOfOneCodeEach) {
  platform::RecordingInjector injector;
  HeldKeyTracker keys(&injector);
  keys.KeybdEvent(vk::Enter, 0x1C, 0, kKeyloomExtraInfo);
  keys.KeybdEvent(vk::Enter, 0x1C, kKeyEventFExtendedKey, kKeyloomExtraInfo);
  keys.KeybdEvent(vk::RightCtrl, 0x1D, kKeyEventFExtendedKey, kKeyloomExtraInfo);
  keys.KeybdEvent(vk::RightCtrl, 0x1D, kKeyEventFExtendedKey | kKeyEventFKeyUp, kKeyloomExtraInfo);
  EXPECT_EQ(keys.HeldKeys(), (std::vector<uint32_t>{vk::Enter, vk::Enter | vk::kExtended}));

  EXPECT_EQ(keys.ReleaseAll(), 2);
  EXPECT_EQ(platform::FormatInjected(injector.Events()),
            "+Enter +Enter:x +CtrlRight:x -CtrlRight:x -Enter:x -Enter");
  EXPECT_TRUE(injector.HeldKeys().empty());
}

}  // namespace
}  // namespace keyloom
