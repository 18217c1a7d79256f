#pragma once

#include <string>
#include <string_view>

namespace keyloom::platform::windows {

// The name of a named mutex in the session's namespace ("Local\"), made of
// `prefix` and a key of any length and content (a lock name, a file path).
// The system forbids a backslash after the namespace and limits names to
// MAX_PATH characters: unsafe characters become '_', and a key that would
// not fit (or that was changed that way) also gets a hash of the whole key,
// so two keys never share a mutex just because they look alike.
std::wstring MutexNameFor(std::wstring_view prefix, std::string_view key);

}  // namespace keyloom::platform::windows
