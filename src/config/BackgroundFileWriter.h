#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"
#include "runtime/QueueThread.h"

namespace keyloom {

// Saves files from a thread of its own, through an atomic writer, in the
// order they were asked for. Made for settings that change many times a
// second (a lighting slider being dragged): the thread that changes them
// never waits for the disk, and a newer content of a file that is still
// waiting replaces the older one, so the file ends with the latest content
// after fewer writes. Each write is still atomic: a crash leaves the old or
// the new file. A write that fails is reported to SaveFailures() (once per
// file: on standard error and in the main window). Destroying the writer finishes every waiting write first.
class BackgroundFileWriter : public platform::IAtomicFileWriter {
 public:
  explicit BackgroundFileWriter(std::unique_ptr<platform::IAtomicFileWriter> target);
  ~BackgroundFileWriter() override;
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Queues the content; true (the write's own result comes later).
  bool Write(const std::string& path, std::string_view bytes) override;
  // At once, on the calling thread, through the target: a damaged file is
  // kept aside before the save that replaces it is even queued. The target
  // is then called from two threads.
  bool CreateNew(const std::string& path, std::string_view bytes) override;
  // The target's answer.
  platform::FileStatus CheckPlace(const std::string& path) const override;
  // Waits until every queued write is done; false when `timeout` ran out.
  bool Flush(std::chrono::milliseconds timeout);
  // Writes whose content was replaced by a newer one before they started.
  uint64_t Replaced() const;
  // Writes that failed so far: compared before and after a Flush, it tells
  // whether what was queued in between reached the disk.
  uint64_t Failed() const;

 private:
  struct Pending {
    std::string path;
    std::string bytes;
  };
  void Save(const Pending& pending);

  std::unique_ptr<platform::IAtomicFileWriter> target_;
  std::atomic<uint64_t> failed_{0};
  // Last: its thread starts once everything it reaches exists.
  QueueThread<Pending> queue_;
};

}  // namespace keyloom
