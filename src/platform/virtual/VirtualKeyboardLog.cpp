#include "platform/virtual/VirtualKeyboardLog.h"

#include <chrono>
#include <filesystem>
#include <exception>

namespace keyloom::platform {

VirtualKeyboardLog::VirtualKeyboardLog(const std::string& path) {
  if (path.empty()) return;
  // The path is UTF-8 on every system; a path made from char8_t text is
  // read as UTF-8 and opened through the system's wide names where it has
  // them, so a folder named in any language works.
  // Text that is not UTF-8 has no wide name: the log stays closed.
  std::filesystem::path name;
  try {
    name = std::filesystem::path(std::u8string(path.begin(), path.end()));
  } catch (const std::exception&) {
    return;
  }
  // Binary: the lines end in '\n' alone on every system.
  file_.open(name, std::ios::out | std::ios::app | std::ios::binary);
}

VirtualKeyboardLog::~VirtualKeyboardLog() = default;

std::string VirtualKeyboardLog::FormatLine(int64_t milliseconds, const char* kind, const uint8_t* data,
                                           size_t length) {
  std::string line = std::to_string(milliseconds) + " " + kind;
  char hex[4];
  for (size_t i = 0; i < length; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", data[i]);
    line += hex;
  }
  return line + "\n";
}

std::string VirtualKeyboardLog::FormatKeyLine(int64_t milliseconds, uint32_t code, bool down, const char* fate) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld key %s 0x%02x %s\n", static_cast<long long>(milliseconds),
                down ? "down" : "up", code, fate);
  return text;
}

int64_t VirtualKeyboardLog::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void VirtualKeyboardLog::Append(const char* kind, const uint8_t* data, size_t length) {
  if (!file_.is_open()) return;
  Write(FormatLine(Now(), kind, data, length));
}

void VirtualKeyboardLog::AppendKey(uint32_t code, bool down, const char* fate) {
  if (!file_.is_open()) return;
  Write(FormatKeyLine(Now(), code, down, fate));
}

void VirtualKeyboardLog::Write(const std::string& line) {
  std::lock_guard guard(mutex_);
  file_.write(line.data(), static_cast<std::streamsize>(line.size()));
  file_.flush();
}

}  // namespace keyloom::platform
