#include <cerrno>

#include "platform/linux/AtomicFileWriterLinux.h"
#include "support/FullDiskFileWriter.h"

namespace keyloom::test {
namespace {

class FullDiskFileWriter : public platform::AtomicFileWriterLinux {
 public:
  explicit FullDiskFileWriter(size_t room) : room_(room) {}

 protected:
  bool WriteContent(int fd, std::string_view bytes) override {
    if (!AtomicFileWriterLinux::WriteContent(fd, bytes.substr(0, room_))) return false;
    if (bytes.size() <= room_) return true;
    errno = ENOSPC;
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
