#include "config/ProfileName.h"

namespace keyloom {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool NextCodePoint(std::string_view text, size_t& at, char32_t& c) {
  if (at >= text.size()) return false;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    c = lead;
    ++at;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at < length) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  c = value;
  at += length;
  return true;
}

bool NormalizeProfileName(std::string_view text, std::string& name) {
  // One pass, in constant memory: a name attribute may be megabytes long.
  size_t begin = std::string_view::npos;  // the first letter that is no blank
  size_t end = 0;                          // just past the last one
  size_t count = 0;                        // code points from `begin` on
  bool control = false;                    // a control character from `begin` on
  size_t controlAt = 0;                    // the first one's count
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    char32_t c = 0;
    if (!NextCodePoint(text, at, c)) return false;
    const bool blank = IsBlank(c);
    if (begin == std::string_view::npos) {
      if (blank) continue;
      begin = from;
    }
    ++count;
    if (IsControl(c) && !control) {
      control = true;
      controlAt = count;
    }
    if (!blank) {
      end = at;
      // Everything up to here is part of the name.
      if (count > kProfileNameMaxLength) return false;
      if (control && controlAt <= count) return false;
    }
  }
  if (begin == std::string_view::npos) return false;
  name.assign(text.substr(begin, end - begin));
  return true;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace keyloom
