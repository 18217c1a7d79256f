// What only a real Windows session shows. Wine has no session to lock (its
// LockWorkStation refuses), and a CI machine's session must not be locked,
// so this runs by hand: ctest -L windows-session on a Windows desktop.
#include <gtest/gtest.h>

#include "platform/Shell.h"

namespace keyloom::platform {
namespace {

TEST(WindowsSession, LockWorkStationLocksTheSession) {
  const auto shell = CreateShell();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->LockWorkStation()) << "the session should now show its lock screen";
}

}  // namespace
}  // namespace keyloom::platform
