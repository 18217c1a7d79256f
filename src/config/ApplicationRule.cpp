#include "config/ApplicationRule.h"

#include "config/ProfileName.h"

namespace keyloom {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The file name of an executable, without its folder and a trailing ".exe".
std::string_view ExecutableName(std::string_view exe) {
  const size_t slash = exe.find_last_of("/\\");
  if (slash != std::string_view::npos) exe.remove_prefix(slash + 1);
  if (exe.size() > 4 && EqualsIgnoringAsciiCase(exe.substr(exe.size() - 4), ".exe")) exe.remove_suffix(4);
  return exe;
}

// One character of `text` from `at`: a whole code point, or a single byte
// where the text is no valid UTF-8 (a title is what the system gave).
size_t CharacterLength(std::string_view text, size_t at) {
  size_t next = at;
  char32_t c = 0;
  return NextCodePoint(text, next, c) ? next - at : 1;
}

}  // namespace

bool TitleFits(std::string_view pattern, std::string_view text) {
  // The usual greedy match with one point to go back to: the last '*' and
  // where the text stood then. Linear in practice, never exponential.
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      t += CharacterLength(text, t);
    } else if (p < pattern.size() && AsciiLower(pattern[p]) == AsciiLower(text[t])) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      // Let the last '*' take one more character.
      p = starP;
      starT += CharacterLength(text, starT);
      t = starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool IsUtf8(std::string_view text) {
  char32_t c = 0;
  size_t at = 0;
  while (NextCodePoint(text, at, c)) {
  }
  return at == text.size();
}

}  // namespace

bool ApplicationRule::Valid() const {
  return (!app.empty() || !exe.empty() || !title.empty()) && IsUtf8(app) && IsUtf8(exe) && IsUtf8(title);
}

bool ApplicationRule::Matches(const FocusedWindow& window) const {
  if (!Valid()) return false;
  if (!app.empty()) {
    const auto same = [this](const std::string& part) { return !part.empty() && EqualsIgnoringAsciiCase(app, part); };
    if (!same(window.appId) && !same(window.instance) && !same(window.windowClass)) return false;
  }
  if (!exe.empty()) {
    const std::string_view want = ExecutableName(exe);
    const std::string_view have = ExecutableName(window.exe);
    if (want.empty() || !EqualsIgnoringAsciiCase(want, have)) return false;
  }
  if (!title.empty() && !TitleFits(title, window.title)) return false;
  return true;
}

}  // namespace keyloom
