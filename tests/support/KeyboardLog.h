#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace keyloom::test {

// The virtual keyboard's log as a test reads it: one line per report or key
// event, without its time ("set-feature 07 f1 …", "key down 0x41 passed").
std::vector<std::string> KeyboardLogLines(const std::filesystem::path& log);

// Report lines (commands the keyboard took) and key lines (key events).
bool IsReportLine(const std::string& line);
bool IsKeyLine(const std::string& line);

// Waits until the log holds `count` lines that `keep` keeps, at most
// `timeoutMs` and only while `stillRunning` says the program runs (when
// given); the lines kept, however many there are then.
std::vector<std::string> WaitForKeyboardLogLines(const std::filesystem::path& log, size_t count,
                                                 const std::function<bool(const std::string&)>& keep, int timeoutMs,
                                                 const std::function<bool()>& stillRunning = nullptr);

}  // namespace keyloom::test
