#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keyloom {

// The longest profile name, in code points (what a user counts as letters,
// a Chinese character being one).
inline constexpr size_t kProfileNameMaxLength = 40;

// The name a profile gets for `text`: without the blanks around it (spaces,
// tabs, line breaks, no-break and ideographic spaces), 1 to
// kProfileNameMaxLength code points of valid UTF-8 and no control character.
// Any other character is fine, '/' and quotes included: a name is never part
// of a path. False, with `name` untouched, when `text` gives no such name.
bool NormalizeProfileName(std::string_view text, std::string& name);

// Whether two names, or an application rule's parts, are the same without
// regard to ASCII letter case ("Counter" is "COUNTER"; "Ä" is not "ä").
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The next code point of UTF-8 `text` from byte `at`, which moves past it;
// false at the end or at bytes that are no valid UTF-8 (overlong forms,
// surrogates, values past U+10FFFF), where `at` stays.
bool NextCodePoint(std::string_view text, size_t& at, char32_t& c);

}  // namespace keyloom
