#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "platform/HidBackend.h"
#include "platform/virtual/VirtualDeviceNotifier.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "platform/virtual/VirtualKeyboardControl.h"
#include "support/TempDir.h"

namespace keyloom::platform {
namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "platform_linux_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

struct CommandCase {
  const char* name;
  const char* line;
  bool understood;
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.name; }

class VirtualKeyboardControlCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(VirtualKeyboardControlCommands, AreUnderstoodOnlyWhenWellFormed) {
  VirtualKeyboard keyboard;
  EXPECT_EQ(VirtualKeyboardControl::Apply(keyboard, GetParam().line), GetParam().understood);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VirtualKeyboardControlCommands,
    ::testing::Values(CommandCase{"Unplug", "unplug", true}, CommandCase{"Replug", "replug", true},
                      CommandCase{"Firmware", "firmware 1.0", true},
                      CommandCase{"FirmwareWithoutMinor", "firmware 1", false},
                      CommandCase{"FirmwareOutOfRange", "firmware 1.300", false},
                      // Past unsigned's range: scanf's conversion is undefined there.
                      CommandCase{"FirmwarePastAnyNumber", "firmware 1.99999999999999999999", false},
                      CommandCase{"FirmwareWithTail", "firmware 1.2x", false},
                      CommandCase{"FirmwareSigned", "firmware -1.2", false},
                      CommandCase{"SwitchOn", "fail-opens on", true},
                      CommandCase{"SwitchWithoutValue", "hold-writes", false},
                      CommandCase{"TrailingWord", "plug now", false}, CommandCase{"Unknown", "explode", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualKeyboardControl, CommandsWrittenIntoThePipeReachTheKeyboard) {
  EnsureApplication();
  test::TempDir dir;
  const std::string pipe = dir.File("control");
  VirtualKeyboard keyboard;
  VirtualDeviceNotifier notifier(keyboard);
  VirtualKeyboardControl control(keyboard, pipe);
  ASSERT_TRUE(control.Listening());
  QSignalSpy spy(&notifier, &DeviceNotifier::deviceChanged);

  std::ofstream(pipe) << "firmware 1.0\nunplug\n";
  QElapsedTimer waited;
  waited.start();
  while (spy.count() < 3 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

  EXPECT_FALSE(keyboard.Plugged());
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy[0][0].value<DeviceChange>(), DeviceChange::RemoveComplete);
}

TEST(HidBackend, VirtualKeyboardIsSelectedByItsVariable) {
  setenv("KEYLOOM_VIRTUAL_KEYBOARD", "1", 1);
  EXPECT_TRUE(VirtualKeyboardSelected());
  setenv("KEYLOOM_VIRTUAL_KEYBOARD", "absent", 1);
  EXPECT_TRUE(VirtualKeyboardSelected());
  setenv("KEYLOOM_VIRTUAL_KEYBOARD", "0", 1);
  EXPECT_FALSE(VirtualKeyboardSelected());
  unsetenv("KEYLOOM_VIRTUAL_KEYBOARD");
  EXPECT_FALSE(VirtualKeyboardSelected());
}

TEST(HidBackend, VirtualKeyboardSelectedAbsentStartsUnpluggedAndArrivesOnPlug) {
  EnsureApplication();
  struct Case {
    const char* value;
    bool plugged;
  };
  for (const Case c : {Case{"1", true}, Case{"absent", false}}) {
    setenv("KEYLOOM_VIRTUAL_KEYBOARD", c.value, 1);
    const std::unique_ptr<HidBackend> backend = MakeVirtualHidBackend();
    unsetenv("KEYLOOM_VIRTUAL_KEYBOARD");
    HidInterfaceList list;
    ASSERT_TRUE(backend->Platform().ListInterfaces(list));
    EXPECT_EQ(list.interfaces.size(), c.plugged ? 3u : 0u) << c.value;
    EXPECT_EQ(backend->Keyboard()->Plugged(), c.plugged) << c.value;
    auto notifier = backend->CreateDeviceNotifier();
    QSignalSpy spy(notifier.get(), &DeviceNotifier::deviceChanged);
    backend->Keyboard()->Plug();
    QElapsedTimer waited;
    waited.start();
    while (spy.count() < (c.plugged ? 0 : 3) && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    // Plugging in what is already plugged in changes nothing.
    ASSERT_EQ(spy.count(), c.plugged ? 0 : 3) << c.value;
    if (!c.plugged) {
      EXPECT_EQ(spy[0][0].value<DeviceChange>(), DeviceChange::Arrival);
    }
  }
}

TEST(HidBackend, VirtualBackend_ListsNotifiesHooksAndInjectsWithItsOwnKeyboard) {
  EnsureApplication();
  const std::unique_ptr<HidBackend> backend = MakeVirtualHidBackend();
  ASSERT_NE(backend->Keyboard(), nullptr);
  HidInterfaceList list;
  ASSERT_TRUE(backend->Platform().ListInterfaces(list));
  EXPECT_EQ(list.interfaces.size(), 3u);
  auto notifier = backend->CreateDeviceNotifier();
  EXPECT_NE(dynamic_cast<VirtualDeviceNotifier*>(notifier.get()), nullptr);
  EXPECT_NE(backend->CreateKeyboardHookSource(0, 0), nullptr);
  EXPECT_NE(backend->CreateKeyInjector(nullptr), nullptr);
}

// Nothing is process-wide: each backend start-up makes has a keyboard of its
// own, so tests and tools can hold two without one seeing the other's.
TEST(HidBackend, TwoVirtualBackends_DoNotShareTheirKeyboard) {
  const std::unique_ptr<HidBackend> first = MakeVirtualHidBackend();
  const std::unique_ptr<HidBackend> second = MakeVirtualHidBackend();
  ASSERT_NE(first->Keyboard(), second->Keyboard());
  first->Keyboard()->Unplug();
  EXPECT_FALSE(first->Keyboard()->Plugged());
  EXPECT_TRUE(second->Keyboard()->Plugged());
  HidInterfaceList list;
  EXPECT_TRUE(second->Platform().ListInterfaces(list));
  EXPECT_EQ(list.interfaces.size(), 3u);
}

}  // namespace
}  // namespace keyloom::platform
