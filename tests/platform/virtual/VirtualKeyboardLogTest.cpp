// The virtual keyboard's log: one line per report and per key, appended
// and flushed at once, at a UTF-8 path in any language.
#include "platform/virtual/VirtualKeyboardLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/virtual/VirtualHidPlatform.h"
#include "platform/virtual/VirtualKeyboard.h"
#include "support/TempDir.h"

namespace keyloom::platform {
namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(VirtualKeyboardLog, AppendsOneTimedLinePerReceivedReport) {
  test::TempDir dir;
  const std::filesystem::path log = dir.path() / "keyboard.log";
  {
    VirtualKeyboard keyboard(Utf8(log));
    keyboard.SetReplugOnFactoryReset(false);
    VirtualHidPlatform hid(keyboard);
    const HidHandle handle = hid.Open(keyboard.CommandInterface().path, kHidReadWriteShared);
    const uint8_t effect[8] = {0x07, 0xFF, 0xFF, 0x03, 0x05, 0x02, 0x01, 0x01};
    ASSERT_TRUE(hid.SetFeature(handle, effect, 8));
    uint8_t query[8] = {0x07, 0xF1};
    ASSERT_TRUE(hid.GetFeature(handle, query, 8));
    const uint8_t reset[8] = {0x07, 0xF0, 0xAA};
    ASSERT_TRUE(hid.BeginWrite(handle, reset, 8).completed);
    keyboard.SetFailFeatureTransfers(true);
    EXPECT_FALSE(hid.SetFeature(handle, effect, 8)) << "a refused report is not logged";
  }
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 3u);
  const std::regex format(R"((\d+) (set-feature|get-feature|write)( [0-9a-f]{2}){8})");
  std::vector<long long> stamps;
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, format)) << line;
    stamps.push_back(std::stoll(match[1]));
  }
  EXPECT_LE(stamps[0], stamps[1]);
  EXPECT_LE(stamps[1], stamps[2]);
  EXPECT_NE(lines[0].find(" set-feature 07 ff ff 03 05 02 01 01"), std::string::npos);
  EXPECT_NE(lines[1].find(" get-feature 07 f1 00 00 00 00 00 00"), std::string::npos);
  EXPECT_NE(lines[2].find(" write 07 f0 aa 00 00 00 00 00"), std::string::npos);
}

TEST(VirtualKeyboardLog, FormatsOneLinePerKeyEvent) {
  EXPECT_EQ(VirtualKeyboardLog::FormatKeyLine(5312050, vk::A, true, "passed"), "5312050 key down 0x41 passed\n");
  EXPECT_EQ(VirtualKeyboardLog::FormatKeyLine(7, vk::Enter | vk::kExtended, false, "injected"), "7 key up 0x10d injected\n");
}

// A folder and a file named in Cyrillic and Chinese: the log is the file of
// exactly that name (on Windows opened through its wide name, not the
// system's code page), appended to, each line ending in a bare newline.
TEST(VirtualKeyboardLog, WritesToAPathInAnyLanguageAndAppends) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"журнал 键盘");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::filesystem::path log = folder / std::filesystem::path(u8"клавиатура 日志.log");
  {
    VirtualKeyboardLog first(Utf8(log));
    first.AppendKey(vk::A, true, "passed");
  }
  {
    VirtualKeyboardLog second(Utf8(log));
    second.AppendKey(vk::A, false, "swallowed");
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(Utf8(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{Utf8(log.filename())});
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d+ key down 0x41 passed)"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d+ key up 0x41 swallowed)"))) << lines[1];
  std::ifstream raw(log, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

// Bytes that are not UTF-8: Linux names files with any bytes and logs
// there; Windows has no wide name for them and logs nothing. Neither throws.
TEST(VirtualKeyboardLog, PathThatIsNotUtf8_NeverThrows) {
  test::TempDir dir;
  {
    VirtualKeyboardLog log(Utf8(dir.path()) + "/\xff\xfe.log");
    log.AppendKey(vk::A, true, "passed");
  }
#ifdef _WIN32
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
#else
  EXPECT_EQ(Lines(dir.path() / "\xff\xfe.log").size(), 1u);
#endif
}

}  // namespace
}  // namespace keyloom::platform
