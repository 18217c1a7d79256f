#include "platform/windows/SessionNames.h"

namespace keyloom::platform::windows {

std::string RuntimeNameFor(std::string_view userSid, uint32_t sessionId) {
  std::string name = "keyloom-";
  for (char c : userSid) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    name.push_back(plain ? c : '_');
  }
  name += '-';
  name += std::to_string(sessionId);
  return name;
}

bool IsPipeName(std::wstring_view name) {
  if (name.empty() || name.size() > kLongestPipeName) return false;
  return name.find_first_of(std::wstring_view(L"\\\0", 2)) == std::wstring_view::npos;
}

}  // namespace keyloom::platform::windows
