// Rules that speak Windows' own numbers: error codes and SendInput records.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/VirtualKeys.h"
#include "platform/windows/KeyInput.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform::windows {
namespace {

struct ErrorRow {
  DWORD error;
  int errnoValue;
  FileFault fault;
};

class Win32ErrorMapping : public testing::TestWithParam<ErrorRow> {};

// The engine tells a taken name (EEXIST) from a real failure, and prints
// strerror: both need the C library's numbers, not Windows' own.
TEST_P(Win32ErrorMapping, SpeaksTheEnginesErrno) {
  const FileStatus status = FileStatusFromWin32Error(GetParam().error);
  EXPECT_EQ(status.error, GetParam().errnoValue);
  EXPECT_EQ(status.fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Codes, Win32ErrorMapping,
                         testing::Values(ErrorRow{ERROR_SUCCESS, 0, FileFault::None},
                                         ErrorRow{ERROR_FILE_NOT_FOUND, ENOENT, FileFault::Missing},
                                         ErrorRow{ERROR_PATH_NOT_FOUND, ENOENT, FileFault::Missing},
                                         ErrorRow{ERROR_FILE_EXISTS, EEXIST, FileFault::Other},
                                         ErrorRow{ERROR_ALREADY_EXISTS, EEXIST, FileFault::Other},
                                         ErrorRow{ERROR_ACCESS_DENIED, EACCES, FileFault::NoPermission},
                                         ErrorRow{ERROR_WRITE_PROTECT, EROFS, FileFault::ReadOnly},
                                         ErrorRow{ERROR_DISK_FULL, ENOSPC, FileFault::DiskFull},
                                         ErrorRow{ERROR_HANDLE_DISK_FULL, ENOSPC, FileFault::DiskFull},
                                         ErrorRow{ERROR_FILE_TOO_LARGE, EFBIG, FileFault::TooLarge},
                                         ErrorRow{ERROR_SHARING_VIOLATION, EBUSY, FileFault::Other},
                                         ErrorRow{ERROR_GEN_FAILURE, EIO, FileFault::Other}));

TEST(Win32ErrorMapping, DescribesAnUnmappedFailureInWords) {
  EXPECT_EQ(Describe(FileStatusFromWin32Error(ERROR_SHARING_VIOLATION)), std::strerror(EBUSY));
}

struct KeyInputRow {
  uint32_t flags;
  DWORD sentFlags;
};

class KeyInputRecord : public testing::TestWithParam<KeyInputRow> {};

TEST_P(KeyInputRecord, CarriesKeyScanMarkAndOnlyKeyFlags) {
  const INPUT input = KeyInputFor(vk::LeftWin, 0x5B, GetParam().flags, 0xFFFFFFFF);
  EXPECT_EQ(input.type, DWORD{INPUT_KEYBOARD});
  EXPECT_EQ(input.ki.wVk, vk::LeftWin);
  EXPECT_EQ(input.ki.wScan, 0x5B);
  EXPECT_EQ(input.ki.dwFlags, GetParam().sentFlags);
  EXPECT_EQ(input.ki.time, 0u);
  EXPECT_EQ(input.ki.dwExtraInfo, ULONG_PTR{0xFFFFFFFF});
}

INSTANTIATE_TEST_SUITE_P(Flags, KeyInputRecord,
                         testing::Values(KeyInputRow{0, 0}, KeyInputRow{KEYEVENTF_KEYUP, KEYEVENTF_KEYUP},
                                         KeyInputRow{KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP,
                                                     KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP},
                                         // These would turn the codes into characters or scan codes.
                                         KeyInputRow{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP, KEYEVENTF_KEYUP},
                                         KeyInputRow{KEYEVENTF_SCANCODE, 0}));

TEST(KeyInputRecord, OnlyRealVirtualKeysAreSent) {
  EXPECT_FALSE(IsSendableKey(0));
  EXPECT_FALSE(IsSendableKey(0xFF));
  EXPECT_TRUE(IsSendableKey(vk::A));
  EXPECT_TRUE(IsSendableKey(0xFE));
}

}  // namespace
}  // namespace keyloom::platform::windows
