#include <windows.h>

#include "platform/windows/AtomicFileWriterWindows.h"
#include "support/FullDiskFileWriter.h"

namespace keyloom::test {
namespace {

class FullDiskFileWriter : public platform::AtomicFileWriterWindows {
 public:
  explicit FullDiskFileWriter(size_t room) : room_(room) {}

 protected:
  bool WriteContent(void* file, std::string_view bytes) override {
    if (!AtomicFileWriterWindows::WriteContent(file, bytes.substr(0, room_))) return false;
    if (bytes.size() <= room_) return true;
    SetLastError(ERROR_DISK_FULL);
    return false;
  }

 private:
  size_t room_;
};

}  // namespace

std::unique_ptr<platform::IAtomicFileWriter> MakeFullDiskFileWriter(size_t room) {
  return std::make_unique<FullDiskFileWriter>(room);
}

}  // namespace keyloom::test
