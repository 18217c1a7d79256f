#include "support/KeyboardLog.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace keyloom::test {

std::vector<std::string> KeyboardLogLines(const std::filesystem::path& log) {
  std::vector<std::string> lines;
  std::ifstream in(log, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Written on Windows, a line may end in CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

bool IsKeyLine(const std::string& line) { return line.rfind("key ", 0) == 0; }

bool IsReportLine(const std::string& line) { return !IsKeyLine(line); }

std::vector<std::string> WaitForKeyboardLogLines(const std::filesystem::path& log, size_t count,
                                                 const std::function<bool(const std::string&)>& keep, int timeoutMs,
                                                 const std::function<bool()>& stillRunning) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::string> lines;
  for (;;) {
    lines.clear();
    for (const std::string& line : KeyboardLogLines(log)) {
      if (keep(line)) lines.push_back(line);
    }
    if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline) break;
    if (stillRunning && !stillRunning()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return lines;
}

}  // namespace keyloom::test
