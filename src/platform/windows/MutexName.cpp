#include "platform/windows/MutexName.h"

#include <cstdint>

namespace keyloom::platform::windows {
namespace {

constexpr std::wstring_view kNamespace = L"Local\\";
// MAX_PATH, less room for the terminating NUL.
constexpr size_t kLongestName = 259;
constexpr size_t kHashLength = 16;

bool Plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// FNV-1a: stable across runs and builds, which the name of a lock that
// several processes share must be.
uint64_t Hash(std::string_view key) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::wstring MutexNameFor(std::wstring_view prefix, std::string_view key) {
  std::wstring name(kNamespace);
  name += prefix;
  bool changed = false;
  std::wstring readable;
  for (char c : key) {
    changed |= !Plain(c);
    readable.push_back(Plain(c) ? static_cast<wchar_t>(c) : L'_');
  }
  const size_t room = kLongestName - name.size() - kHashLength - 1;
  if (!changed && readable.size() <= kLongestName - name.size()) return name + readable;
  // The readable part is only for people looking at handles; the hash
  // keeps the name unique.
  if (readable.size() > room) readable.erase(0, readable.size() - room);
  name += readable;
  name += L'-';
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  const uint64_t hash = Hash(key);
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(kDigits[(hash >> shift) & 0xF]);
  return name;
}

}  // namespace keyloom::platform::windows
