// The focused window on an X11 desktop: a private Xvfb with a real window
// manager (openbox), two windows of different classes, focused in turn the
// way a task bar does it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/X11FocusSource.h"
#include "support/X11Desktop.h"

namespace keyloom::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;

// What the source reported, as it came.
class Reports {
 public:
  void Add(const FocusedWindow& window) {
    std::lock_guard lock(mutex_);
    seen_.push_back(window);
  }
  // Waits for a report that `match` accepts, after the first `from`. (It
  // looks every few milliseconds: a condition variable's timed wait is one
  // ThreadSanitizer cannot follow here.)
  std::optional<FocusedWindow> WaitFor(const std::function<bool(const FocusedWindow&)>& match, size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    do {
      {
        std::lock_guard lock(mutex_);
        for (size_t i = from; i < seen_.size(); ++i) {
          if (match(seen_[i])) return seen_[i];
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return seen_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<FocusedWindow> seen_;
};

class X11Focus : public testing::Test {
 protected:
  void StartDesktop(bool withWindowManager) {
    if (!test::X11Desktop::Available(withWindowManager)) GTEST_SKIP() << "no Xvfb or no openbox";
    const std::string failed = desktop_.Start(withWindowManager);
    ASSERT_EQ(failed, "");
  }
  void TearDown() override {
    if (source_) source_->Stop();
  }

  test::X11Desktop desktop_;
  std::unique_ptr<IFocusSource> source_;
  Reports reports_;
};

TEST_F(X11Focus, EachFocusedWindowIsReportedWithItsClassTitleAndProgram) {
  StartDesktop(true);
  const xcb_window_t alpha = desktop_.Window("alpha", "Alpha");
  desktop_.SetUtf8Title(alpha, "Alpha — 第一");
  desktop_.SetPid(alpha, static_cast<uint32_t>(getpid()), test::X11Desktop::HostName());
  const xcb_window_t beta = desktop_.Window("beta", "Beta");
  desktop_.SetLatin1Title(beta, "B\xE9ta");  // Latin-1, as ICCCM's STRING is
  // A pid from another machine names no process here.
  desktop_.SetPid(beta, static_cast<uint32_t>(getpid()), "elsewhere");

  source_ = MakeX11FocusSource(desktop_.Display());
  EXPECT_STREQ(source_->Name(), "x11");
  std::string reason;
  ASSERT_TRUE(source_->Start([this](const FocusedWindow& w) { reports_.Add(w); }, &reason)) << reason;

  // The window manager focuses a new window itself: the first report may be
  // either window; what counts is each one after it is focused.
  size_t before = reports_.Count();
  desktop_.Activate(alpha);
  const auto first = reports_.WaitFor([](const FocusedWindow& w) { return w.instance == "alpha"; }, before);
  ASSERT_TRUE(first.has_value()) << "the focus on alpha was never reported";
  EXPECT_EQ(first->windowClass, "Alpha");
  EXPECT_EQ(first->title, "Alpha — 第一");
  EXPECT_EQ(first->pid, getpid());
  EXPECT_EQ(first->exe, fs::read_symlink("/proc/self/exe").filename().string());
  EXPECT_EQ(first->appId, "");

  before = reports_.Count();
  desktop_.Activate(beta);
  const auto second = reports_.WaitFor([](const FocusedWindow& w) { return w.instance == "beta"; }, before);
  ASSERT_TRUE(second.has_value()) << "the focus on beta was never reported";
  EXPECT_EQ(second->windowClass, "Beta");
  EXPECT_EQ(second->title, "Béta");
  EXPECT_EQ(second->pid, 0);
  EXPECT_EQ(second->exe, "");

  // The focused window's new title is a change too; another window's is not.
  before = reports_.Count();
  desktop_.SetUtf8Title(alpha, "not focused");
  desktop_.SetUtf8Title(beta, "Beta, page 2");
  const auto retitled =
      reports_.WaitFor([](const FocusedWindow& w) { return w.title == "Beta, page 2"; }, before);
  ASSERT_TRUE(retitled.has_value()) << "the focused window's new title was never reported";
  EXPECT_EQ(retitled->instance, "beta");
  QThread::msleep(300);
  EXPECT_EQ(reports_.Count(), before + 1) << "a report came for a window without the focus";

  // Nothing changes, nothing is reported.
  before = reports_.Count();
  QThread::msleep(500);
  EXPECT_EQ(reports_.Count(), before);

  // Once stopped, never again.
  source_->Stop();
  desktop_.Activate(alpha);
  QThread::msleep(500);
  EXPECT_EQ(reports_.Count(), before);
}

TEST_F(X11Focus, AWindowManagerThatDoesNotTellTheActiveWindowIsSaidSo) {
  StartDesktop(false);
  source_ = MakeX11FocusSource(desktop_.Display());
  std::string reason;
  EXPECT_FALSE(source_->Start([this](const FocusedWindow& w) { reports_.Add(w); }, &reason));
  EXPECT_EQ(reason, "the window manager does not say which window is active (_NET_ACTIVE_WINDOW)");
  EXPECT_EQ(reports_.Count(), 0u);
}

TEST(X11FocusSource, WithoutAnXServerItSaysSo) {
  // A display no server can have: its socket's path is too long.
  auto source = MakeX11FocusSource(":" + std::string(200, '9'));
  std::string reason;
  EXPECT_FALSE(source->Start([](const FocusedWindow&) {}, &reason));
  EXPECT_EQ(reason, "cannot reach the X server");
}

}  // namespace
}  // namespace keyloom::platform
