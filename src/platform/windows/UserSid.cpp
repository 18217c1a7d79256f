#include "platform/windows/UserSid.h"

#include <windows.h>

#include <sddl.h>

#include "platform/windows/Utf16.h"

namespace keyloom::platform::windows {
namespace {

std::vector<unsigned char> UserSidOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::vector<unsigned char> sid;
  if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    if (IsValidSid(user->User.Sid)) {
      const auto* bytes = static_cast<const unsigned char*>(user->User.Sid);
      sid.assign(bytes, bytes + GetLengthSid(user->User.Sid));
    }
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

std::vector<unsigned char> CurrentUserSid() { return UserSidOf(GetCurrentProcess()); }

std::string CurrentUserSidText() {
  std::vector<unsigned char> sid = CurrentUserSid();
  if (sid.empty()) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &text)) return {};
  std::string utf8;
  NarrowToUtf8(text, utf8);
  LocalFree(text);
  return utf8;
}

bool ProcessIsThisUser(uint32_t processId) {
  if (processId == GetCurrentProcessId()) return true;
  const std::vector<unsigned char> ours = CurrentUserSid();
  if (ours.empty()) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  std::vector<unsigned char> theirs = UserSidOf(process);
  CloseHandle(process);
  return !theirs.empty() && theirs.size() == ours.size() &&
         EqualSid(theirs.data(), const_cast<unsigned char*>(ours.data())) != FALSE;
}

}  // namespace keyloom::platform::windows
