#include "platform/windows/HidReport.h"

#include <algorithm>
#include <cstring>

namespace keyloom::platform::windows {

std::vector<uint8_t> SizedReport(const uint8_t* data, size_t length, uint16_t deviceLength) {
  if (!data || length == 0) return {};
  if (deviceLength != 0 && length > deviceLength) return {};
  std::vector<uint8_t> report(std::max<size_t>(length, deviceLength), 0);
  std::memcpy(report.data(), data, length);
  return report;
}

void CopyReply(const std::vector<uint8_t>& reply, uint8_t* data, size_t length) {
  const size_t copied = std::min(reply.size(), length);
  if (copied) std::memcpy(data, reply.data(), copied);
  if (length > copied) std::memset(data + copied, 0, length - copied);
}

}  // namespace keyloom::platform::windows
