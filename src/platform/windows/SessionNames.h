#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The names of the objects one keyloom per user and session is made of: the
// instance mutex and the instance's named pipe.
namespace keyloom::platform::windows {

// The longest name that may follow "\\.\pipe\": the whole name of a pipe
// holds at most 256 characters.
inline constexpr size_t kLongestPipeName = 256 - 9;

// What keyloom's per-user, per-session names start with: "keyloom-", the
// user's SID in its text form ("S-1-5-21-..."), '-' and the session's
// number. Mutexes have a namespace per session ("Local\"), but named pipes
// share one for the whole machine, so the user and the session are part of
// the name: two users, or one user logged on twice (a console and a remote
// session), never meet. Characters other than letters, digits and '-'
// (there are none in a SID) become '_'.
std::string RuntimeNameFor(std::string_view userSid, uint32_t sessionId);

// Whether `name` may follow "\\.\pipe\" as the name of a pipe: not empty,
// no backslash, no NUL, at most kLongestPipeName characters.
bool IsPipeName(std::wstring_view name);

}  // namespace keyloom::platform::windows
