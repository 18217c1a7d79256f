#include "config/BackgroundFileWriter.h"

#include "config/SaveFailureLog.h"

namespace keyloom {

BackgroundFileWriter::BackgroundFileWriter(std::unique_ptr<platform::IAtomicFileWriter> target)
    : target_(std::move(target)),
      queue_({
          // A newer content of a file still waiting takes the older one's place.
          .fold =
              [](std::deque<Pending>& waiting, const Pending& newer) {
                for (Pending& pending : waiting) {
                  if (pending.path == newer.path) {
                    pending.bytes = newer.bytes;
                    return true;
                  }
                }
                return false;
              },
          .due = {},
          .execute = [this](const Pending& pending) { Save(pending); },
          // Stopping still writes what is queued: nothing the user changed is lost.
          .finishOnStop = true,
      }) {}

BackgroundFileWriter::~BackgroundFileWriter() { queue_.Stop(); }

bool BackgroundFileWriter::Write(const std::string& path, std::string_view bytes) {
  queue_.Push({path, std::string(bytes)});
  return true;
}

void BackgroundFileWriter::Save(const Pending& pending) {
  const bool written = target_ != nullptr && target_->Write(pending.path, pending.bytes);
  if (written) return;
  // Read on this thread, right after the write that set it.
  SaveFailures().Report(pending.path, platform::LastFileStatus());
  ++failed_;
}

bool BackgroundFileWriter::CreateNew(const std::string& path, std::string_view bytes) {
  return target_ != nullptr ? target_->CreateNew(path, bytes) : IAtomicFileWriter::CreateNew(path, bytes);
}

platform::FileStatus BackgroundFileWriter::CheckPlace(const std::string& path) const {
  return target_ != nullptr ? target_->CheckPlace(path) : platform::FileStatus{};
}

bool BackgroundFileWriter::Flush(std::chrono::milliseconds timeout) { return queue_.WaitUntilIdle(timeout); }

uint64_t BackgroundFileWriter::Replaced() const { return queue_.Folded(); }

uint64_t BackgroundFileWriter::Failed() const { return failed_; }

}  // namespace keyloom
