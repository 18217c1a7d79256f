#include "platform/windows/Utf16.h"

#include <cstdint>

namespace keyloom::platform::windows {
namespace {

static_assert(sizeof(wchar_t) == 2, "Windows' wide characters are UTF-16 code units");

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf16(char32_t code, std::wstring& wide) {
  if (code < 0x10000) {
    wide.push_back(static_cast<wchar_t>(code));
    return;
  }
  code -= 0x10000;
  wide.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
  wide.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
}

void AppendUtf8(char32_t code, std::string& utf8) {
  if (code < 0x80) {
    utf8.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

bool WidenUtf8(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  wide.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length;
    char32_t code;
    char32_t smallest;
    if (lead < 0x80) {
      length = 1, code = lead, smallest = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      wide.clear();
      return false;
    }
    if (utf8.size() - i < length) {
      wide.clear();
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if (!IsContinuation(next)) {
        wide.clear();
        return false;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      wide.clear();
      return false;
    }
    AppendUtf16(code, wide);
    i += length;
  }
  return true;
}

bool NarrowToUtf8(std::wstring_view wide, std::string& utf8) {
  utf8.clear();
  utf8.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const auto unit = static_cast<char16_t>(wide[i]);
    char32_t code = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const bool paired = i + 1 < wide.size() && static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
                          static_cast<char16_t>(wide[i + 1]) <= 0xDFFF;
      if (!paired) {
        utf8.clear();
        return false;
      }
      code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      utf8.clear();
      return false;
    }
    AppendUtf8(code, utf8);
  }
  return true;
}

}  // namespace keyloom::platform::windows
