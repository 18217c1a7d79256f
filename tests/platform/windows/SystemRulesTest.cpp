// Rules that speak Windows' own numbers: error codes and SendInput records.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/windows/KeyInput.h"
#include "platform/windows/Win32Error.h"

namespace keyloom::platform::windows {
namespace {

struct ErrorRow {
  DWORD error;
  FileFault fault;
};

class Win32ErrorMapping : public testing::TestWithParam<ErrorRow> {};

TEST_P(Win32ErrorMapping, NamesTheFaultAndKeepsTheCode) {
  const FileStatus status = FileStatusFromWin32Error(GetParam().error);
  EXPECT_EQ(status.fault, GetParam().fault);
  EXPECT_EQ(status.error, GetParam().fault == FileFault::None ? 0 : static_cast<int>(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(Codes, Win32ErrorMapping,
                         testing::Values(ErrorRow{ERROR_SUCCESS, FileFault::None},
                                         ErrorRow{ERROR_FILE_NOT_FOUND, FileFault::Missing},
                                         ErrorRow{ERROR_PATH_NOT_FOUND, FileFault::Missing},
                                         ErrorRow{ERROR_ACCESS_DENIED, FileFault::NoPermission},
                                         ErrorRow{ERROR_WRITE_PROTECT, FileFault::ReadOnly},
                                         ErrorRow{ERROR_DISK_FULL, FileFault::DiskFull},
                                         ErrorRow{ERROR_HANDLE_DISK_FULL, FileFault::DiskFull},
                                         ErrorRow{ERROR_FILE_TOO_LARGE, FileFault::TooLarge},
                                         ErrorRow{ERROR_SHARING_VIOLATION, FileFault::Other}));

struct KeyInputRow {
  uint32_t flags;
  DWORD sentFlags;
};

class KeyInputRecord : public testing::TestWithParam<KeyInputRow> {};

TEST_P(KeyInputRecord, CarriesKeyScanMarkAndOnlyKeyFlags) {
  const INPUT input = KeyInputFor(0x5B, 0x5B, GetParam().flags, 0xFFFFFFFF);
  EXPECT_EQ(input.type, DWORD{INPUT_KEYBOARD});
  EXPECT_EQ(input.ki.wVk, 0x5B);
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
  EXPECT_TRUE(IsSendableKey(0x41));
  EXPECT_TRUE(IsSendableKey(0xFE));
}

}  // namespace
}  // namespace keyloom::platform::windows
