#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace keyloom {

// One thread that carries out queued items in the order they came, and
// sleeps while nothing is queued. A new item may fold into one still
// waiting instead of queueing behind it (a newer content of the same file,
// a newer slider position), and the item at the head may have to wait for a
// time of its own (lighting commands keep their distance). The file writer
// and the keyboard's command thread are both one of these.
template <typename Item>
class QueueThread {
 public:
  using Clock = std::chrono::steady_clock;

  struct Rules {
    // Folds `item` into one of the `waiting` items and answers true, or
    // answers false and `item` queues at the end. Called under the queue's
    // lock; may be empty (nothing folds).
    std::function<bool(std::deque<Item>& waiting, const Item& item)> fold;
    // When the head may be carried out, asked once when an item becomes the
    // head (folding into the head later keeps that time); nullopt, or an
    // empty function: at once.
    std::function<std::optional<Clock::time_point>(const Item& head)> due;
    // Carries out one item on the queue's thread, without the lock held.
    std::function<void(const Item&)> execute;
    // Whether stopping first carries out everything still waiting (a file
    // the user changed) or drops it (commands for a keyboard being left).
    bool finishOnStop = true;
  };

  // The thread starts here: whatever `rules` reach must already exist.
  explicit QueueThread(Rules rules) : rules_(std::move(rules)), thread_([this] { Loop(); }) {}
  ~QueueThread() { Stop(); }
  QueueThread(const QueueThread&) = delete;
  QueueThread& operator=(const QueueThread&) = delete;

  // Queues or folds `item`; false, and nothing queued, once stopping.
  bool Push(Item item) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return false;
      if (rules_.fold && rules_.fold(queue_, item)) {
        ++folded_;
        return true;
      }
      queue_.push_back(std::move(item));
    }
    changed_.notify_all();
    return true;
  }

  // Waits until everything queued so far has been carried out (or, for a
  // queue that drops on stop, until it stopped); false when `timeout` ran
  // out first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return Idle(); });
  }

  // Ends the thread after the item in progress, and after what still waits
  // when the rules say so. Safe to call twice, and from an item being
  // carried out (the thread then ends after it, without being joined here).
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      if (!rules_.finishOnStop) queue_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

  // Items folded into a waiting one rather than queued, since construction.
  uint64_t Folded() const {
    const std::lock_guard lock(mutex_);
    return folded_;
  }

 private:
  bool Idle() const { return (queue_.empty() && !busy_) || (stopping_ && !rules_.finishOnStop); }

  void Loop() {
    std::unique_lock lock(mutex_);
    // When the head may go (the clock's earliest time: at once): fixed once
    // per head, so an item folded into the head keeps its place in time.
    bool headDueKnown = false;
    Clock::time_point headDue = Clock::time_point::min();
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty() || (stopping_ && !rules_.finishOnStop)) break;
      if (!headDueKnown) {
        const std::optional<Clock::time_point> due = rules_.due ? rules_.due(queue_.front()) : std::nullopt;
        headDue = due.value_or(Clock::time_point::min());
        headDueKnown = true;
      }
      // Stopping does not wait for a due time: what is left goes at once.
      if (!stopping_ && Clock::now() < headDue) {
        changed_.wait_until(lock, headDue);
        continue;
      }
      headDueKnown = false;
      const Item item = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      rules_.execute(item);
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
  }

  const Rules rules_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable idle_;
  std::deque<Item> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  uint64_t folded_ = 0;
  std::thread thread_;
};

}  // namespace keyloom
