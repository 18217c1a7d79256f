#include "kernel/guest/UhidKeyboard.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace keyloom::kernel_test {
namespace {

bool Send(int fd, const uhid_event& event) {
  return write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

}  // namespace

UhidKeyboard::UhidKeyboard(const UhidDescription& description) {
  const DeviceIdentity& id = description.identity;
  const std::vector<uint8_t>& rd = description.reportDescriptor;
  uhid_event create{};
  if (rd.size() > sizeof create.u.create2.rd_data) return;
  fd_ = open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return;
  create.type = UHID_CREATE2;
  std::snprintf(reinterpret_cast<char*>(create.u.create2.name), sizeof create.u.create2.name, "%s",
                id.name.c_str());
  std::memcpy(create.u.create2.rd_data, rd.data(), rd.size());
  create.u.create2.rd_size = static_cast<uint16_t>(rd.size());
  create.u.create2.bus = id.bus;
  create.u.create2.vendor = id.vendor;
  create.u.create2.product = id.product;
  create.u.create2.version = id.version;
  if (!Send(fd_, create)) {
    close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

UhidKeyboard::~UhidKeyboard() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) {
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    Send(fd_, destroy);
    close(fd_);
  }
}

void UhidKeyboard::SetReply(std::vector<uint8_t> reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

void UhidKeyboard::Hold(bool hold) { hold_ = hold; }

std::vector<UhidKeyboard::Report> UhidKeyboard::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

bool UhidKeyboard::WaitReports(size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return reports_.size() >= count; });
}

void UhidKeyboard::Serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    uhid_event event{};
    if (read(fd_, &event, sizeof event) <= 0) continue;
    std::lock_guard lock(mutex_);
    switch (event.type) {
      case UHID_OUTPUT: {
        const auto& out = event.u.output;
        reports_.push_back({Report::Output, std::vector<uint8_t>(out.data, out.data + out.size)});
        break;
      }
      case UHID_SET_REPORT: {
        const auto& set = event.u.set_report;
        reports_.push_back({Report::SetFeature, std::vector<uint8_t>(set.data, set.data + set.size)});
        if (hold_) break;
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = set.id;
        reply.u.set_report_reply.err = 0;
        Send(fd_, reply);
        break;
      }
      case UHID_GET_REPORT: {
        const auto& get = event.u.get_report;
        reports_.push_back({Report::GetFeature, {get.rnum}});
        if (hold_) break;
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = get.id;
        reply.u.get_report_reply.err = 0;
        reply.u.get_report_reply.size = static_cast<uint16_t>(reply_.size());
        std::memcpy(reply.u.get_report_reply.data, reply_.data(), reply_.size());
        Send(fd_, reply);
        break;
      }
      default:
        break;
    }
    changed_.notify_all();
  }
}

}  // namespace keyloom::kernel_test
