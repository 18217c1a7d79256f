// The single-instance lock and the per-user operation locks: named mutexes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/InstanceLock.h"
#include "platform/UserLock.h"

namespace keyloom::platform {
namespace {

// Names of this process's own, so parallel test runs never meet.
std::string Unique(const std::string& what) {
  static int counter = 0;
  return what + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
         std::to_string(counter++);
}

TEST(InstanceLockWindows, SecondTakerIsToldAnotherHoldsItUntilTheFirstGoes) {
  const std::string path = "C:\\users\\me\\AppData\\Local\\keyloom\\" + Unique("instance");
  InstanceLockResult first = TryLockInstance(path);
  ASSERT_EQ(first.status, InstanceLockResult::Status::Acquired) << first.reason;

  const InstanceLockResult second = TryLockInstance(path);
  EXPECT_EQ(second.status, InstanceLockResult::Status::HeldByAnother);
  EXPECT_FALSE(second.lock);

  const InstanceLockResult elsewhere = TryLockInstance(path + "-other");
  EXPECT_EQ(elsewhere.status, InstanceLockResult::Status::Acquired) << "another path is another lock";

  first.lock.reset();
  const InstanceLockResult third = TryLockInstance(path);
  EXPECT_EQ(third.status, InstanceLockResult::Status::Acquired) << "a gone holder must not block the next start";
}

TEST(UserLockWindows, AnotherThreadWaitsUntilTheHolderLetsGo) {
  const std::string name = Unique("HidDevice::Write");
  auto held = AcquireUserLock(name);
  ASSERT_TRUE(held);

  std::atomic<bool> taken{false};
  auto waiter = std::async(std::launch::async, [&] {
    auto lock = AcquireUserLock(name);
    taken = lock != nullptr;
    return lock != nullptr;
  });
  // Not a timing assertion on speed: it only has to be still waiting while
  // the lock is held.
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  EXPECT_FALSE(taken);

  held.reset();
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

TEST(UserLockWindows, LockAbandonedByADeadThreadIsTakenOver) {
  const std::string name = Unique("HidDevice::Open");
  // The thread ends holding the lock, as a crashing process would.
  std::thread([&] { static_cast<void>(AcquireUserLock(name).release()); }).join();
  auto future = std::async(std::launch::async, [&] { return AcquireUserLock(name) != nullptr; });
  ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(future.get());
}

}  // namespace
}  // namespace keyloom::platform
