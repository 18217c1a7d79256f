// The Windows data-file reader and atomic writer on the real file system.
#include <gtest/gtest.h>

#include <windows.h>

#include "WinTempDir.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DataFileReader.h"
#include "platform/windows/Utf16.h"
#include "support/FullDiskFileWriter.h"

namespace keyloom::platform {

// Failures name the fault, not its number.
void PrintTo(FileFault fault, std::ostream* out) { *out << Describe({fault, 0}); }

namespace {

using test::ListFolder;
using test::ReadWhole;
using test::WinTempDir;
using test::WritePlain;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  windows::WidenUtf8(utf8, wide);
  return wide;
}

TEST(AtomicFileWriterWindows, ReplacesTheWholeFileAndLeavesNothingBehind) {
  WinTempDir dir;
  const std::string path = dir.File("macro.xml");
  WritePlain(path, "old content that is longer than the new one");
  const auto writer = MakeAtomicFileWriter();
  ASSERT_TRUE(writer->Write(path, "new"));
  EXPECT_EQ(ReadWhole(path), "new");
  EXPECT_EQ(ListFolder(dir.path()), "macro.xml");
}

TEST(AtomicFileWriterWindows, CreatesAMissingFile) {
  WinTempDir dir;
  const std::string path = dir.File("record.xml");
  ASSERT_TRUE(MakeAtomicFileWriter()->Write(path, "<a/>"));
  EXPECT_EQ(ReadWhole(path), "<a/>");
}

TEST(AtomicFileWriterWindows, NamesOutsideAsciiAreTheSameFileForWriterAndReader) {
  WinTempDir dir;
  const std::string path = dir.File("\xE9\x94\xAE\xE7\x9B\x98-macro.xml");  // 键盘-macro.xml
  ASSERT_TRUE(MakeAtomicFileWriter()->Write(path, "keys"));
  std::string bytes;
  ASSERT_TRUE(ReadDataFile(path, bytes).ok());
  EXPECT_EQ(bytes, "keys");
  EXPECT_EQ(ListFolder(dir.path()), "\xE9\x94\xAE\xE7\x9B\x98-macro.xml");
}

TEST(AtomicFileWriterWindows, AFailedSaveKeepsTheOldFileWhole) {
  WinTempDir dir;
  const std::string path = dir.File("ledeffect.xml");
  WritePlain(path, "the settings before");
  const auto writer = test::MakeFullDiskFileWriter(5);
  EXPECT_FALSE(writer->Write(path, "the settings after"));
  EXPECT_EQ(LastFileStatus().fault, FileFault::DiskFull);
  EXPECT_EQ(ReadWhole(path), "the settings before");
  EXPECT_EQ(ListFolder(dir.path()), "ledeffect.xml") << "the torn temporary file must go";
}

TEST(AtomicFileWriterWindows, NeverReplacesAFolder) {
  WinTempDir dir;
  const std::string path = dir.File("sidemodel.xml");
  ASSERT_TRUE(CreateDirectoryW(Wide(path).c_str(), nullptr));
  EXPECT_FALSE(MakeAtomicFileWriter()->Write(path, "x"));
  EXPECT_EQ(LastFileStatus().fault, FileFault::NotRegular);
  EXPECT_EQ(GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD{FILE_ATTRIBUTE_DIRECTORY});
}

TEST(AtomicFileWriterWindows, NeverWritesToADevice) {
  WinTempDir dir;
  const auto writer = MakeAtomicFileWriter();
  for (const std::string& path : {std::string("NUL"), dir.File("nul.xml"), std::string("\\\\.\\pipe\\keyloom")}) {
    EXPECT_FALSE(writer->Write(path, "x")) << path;
    EXPECT_EQ(LastFileStatus().fault, FileFault::NotRegular) << path;
    EXPECT_FALSE(writer->CreateNew(path, "x")) << path;
  }
  EXPECT_EQ(ListFolder(dir.path()), "");
}

TEST(AtomicFileWriterWindows, InvalidUtf8NameCreatesNothing) {
  WinTempDir dir;
  EXPECT_FALSE(MakeAtomicFileWriter()->Write(dir.File("a\xC0\xAF" "b.xml"), "x"));
  EXPECT_EQ(ListFolder(dir.path()), "");
}

TEST(AtomicFileWriterWindows, CreateNewNeverTouchesAnExistingFile) {
  WinTempDir dir;
  const std::string path = dir.File("backup.xml");
  const auto writer = MakeAtomicFileWriter();
  ASSERT_TRUE(writer->CreateNew(path, "first"));
  EXPECT_FALSE(writer->CreateNew(path, "second"));
  EXPECT_EQ(ReadWhole(path), "first");
  EXPECT_EQ(ListFolder(dir.path()), "backup.xml");
}

void MakeOld(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME longAgo{};
  longAgo.dwHighDateTime = 0x01D00000;  // in 2015
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &longAgo));
  CloseHandle(file);
}

TEST(AtomicFileWriterWindows, RemovesOnlyItsOwnStaleTemporaries) {
  WinTempDir dir;
  const std::string path = dir.File("macro.xml");
  WritePlain(path, "kept");
  const std::string stale = dir.File(".macro.xml.tmp-Ab3dE9");
  const std::string fresh = dir.File(".macro.xml.tmp-Zz9yX8");      // a save running right now
  const std::string foreign = dir.File(".macro.xml.tmp-notours");  // not the writer's pattern
  const std::string other = dir.File(".record.xml.tmp-Ab3dE9");    // another file's
  for (const std::string& name : {stale, fresh, foreign, other}) WritePlain(name, "torn");
  for (const std::string& name : {stale, foreign, other}) MakeOld(name);

  EXPECT_EQ(RemoveStaleTemporaries(path), 1);
  EXPECT_EQ(ListFolder(dir.path()), ".macro.xml.tmp-Zz9yX8 .macro.xml.tmp-notours .record.xml.tmp-Ab3dE9 macro.xml");
}

TEST(DataFileReaderWindows, ReadsARegularFile) {
  WinTempDir dir;
  const std::string path = dir.File("config.xml");
  WritePlain(path, std::string("<usb vid=\"1\"/>\0tail", 19));
  std::string bytes;
  EXPECT_TRUE(ReadDataFile(path, bytes).ok());
  EXPECT_EQ(bytes, std::string("<usb vid=\"1\"/>\0tail", 19));
}

struct RefusalRow {
  const char* what;
  std::string (*make)(const WinTempDir& dir);
  FileFault fault;
};

class DataFileRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(DataFileRefusal, LeavesNothingRead) {
  WinTempDir dir;
  const std::string path = GetParam().make(dir);
  std::string bytes = "left over";
  const FileStatus status = ReadDataFile(path, bytes, 16);
  EXPECT_EQ(status.fault, GetParam().fault) << Describe(status);
  EXPECT_EQ(LastFileStatus().fault, GetParam().fault);
  EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileRefusal,
    testing::Values(RefusalRow{"Missing", [](const WinTempDir& dir) { return dir.File("none.xml"); }, FileFault::Missing},
                    RefusalRow{"Folder",
                               [](const WinTempDir& dir) {
                                 CreateDirectoryW(Wide(dir.File("folder.xml")).c_str(), nullptr);
                                 return dir.File("folder.xml");
                               },
                               FileFault::NotRegular},
                    RefusalRow{"OverTheLimit",
                               [](const WinTempDir& dir) {
                                 WritePlain(dir.File("big.xml"), std::string(17, 'x'));
                                 return dir.File("big.xml");
                               },
                               FileFault::TooLarge},
                    // A device, not a file: reading it must not even start.
                    RefusalRow{"NulDevice", [](const WinTempDir&) { return std::string("NUL"); }, FileFault::NotRegular},
                    RefusalRow{"NulDeviceInAFolder", [](const WinTempDir& dir) { return dir.File("nul.xml"); },
                               FileFault::NotRegular},
                    RefusalRow{"Pipe", [](const WinTempDir&) { return std::string("\\\\.\\pipe\\keyloom"); },
                               FileFault::NotRegular},
                    RefusalRow{"InvalidUtf8Name", [](const WinTempDir& dir) { return dir.File("\xFF.xml"); },
                               FileFault::Missing}),
    [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.what); });

TEST(DataFileReaderWindows, AFileOfExactlyTheLimitIsRead) {
  WinTempDir dir;
  const std::string path = dir.File("edge.xml");
  WritePlain(path, std::string(16, 'x'));
  std::string bytes;
  EXPECT_TRUE(ReadDataFile(path, bytes, 16).ok());
  EXPECT_EQ(bytes.size(), 16u);
}

}  // namespace
}  // namespace keyloom::platform
