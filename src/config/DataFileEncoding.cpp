#include "config/DataFileEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/Utf8.h"

namespace keyloom {
namespace {

using Kind = DataFileEncoding::Kind;

// The letters Windows-1252 puts at 0x80..0x9F, where Latin-1 has control
// characters; 0 where it has none either.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

using platform::AppendUtf8;

char32_t SingleByteLetter(unsigned char byte, Kind kind) {
  if (kind == Kind::Windows1252 && byte >= 0x80 && byte < 0xA0 && kWindows1252High[byte - 0x80] != 0)
    return kWindows1252High[byte - 0x80];
  return byte;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when there is none.
size_t Utf8SequenceAt(std::string_view bytes, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool HasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The `encoding` of a leading XML declaration, in lower case; empty when
// there is none.
std::string DeclaredEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return {};
  const size_t end = bytes.find("?>");
  const std::string_view declaration = bytes.substr(0, end == std::string_view::npos ? std::min<size_t>(bytes.size(), 200) : end);
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return {};
  size_t at = key + 8;
  while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t')) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const char quote = declaration[at];
  const size_t close = declaration.find(quote, at + 1);
  if (close == std::string_view::npos) return {};
  std::string name(declaration.substr(at + 1, close - at - 1));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

DataFileEncoding Of(Kind kind, const char* name, bool faithful = true) { return {kind, faithful, name}; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

DataFileEncoding DetectDataFileEncoding(std::string_view bytes) {
  // A byte-order mark says it all; UTF-32's marks begin like UTF-16's.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return Of(Kind::Utf8WithMark, "UTF-8 with a byte-order mark", IsValidUtf8(bytes.substr(3)));
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return Of(Kind::Utf32Le, "UTF-32LE");
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return Of(Kind::Utf32Be, "UTF-32BE");
  if (bytes.starts_with("\xFF\xFE")) return Of(Kind::Utf16Le, "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return Of(Kind::Utf16Be, "UTF-16BE");
  // Without a mark, the first '<' gives the unit's width and byte order.
  if (bytes.starts_with(std::string_view("<\0\0\0", 4))) return Of(Kind::Utf32Le, "UTF-32LE");
  if (bytes.starts_with(std::string_view("\0\0\0<", 4))) return Of(Kind::Utf32Be, "UTF-32BE");
  if (bytes.starts_with(std::string_view("<\0", 2))) return Of(Kind::Utf16Le, "UTF-16LE");
  if (bytes.starts_with(std::string_view("\0<", 2))) return Of(Kind::Utf16Be, "UTF-16BE");

  // Eight-bit text: the declaration names the encoding, and the bytes must
  // agree with it. Plain ASCII reads the same in all of them.
  if (!HasNonAscii(bytes)) return {};
  const bool utf8 = IsValidUtf8(bytes);
  const std::string declared = DeclaredEncoding(bytes);
  if (declared.empty() || declared == "utf-8" || declared == "utf8") {
    return utf8 ? DataFileEncoding{} : Of(Kind::Utf8, "UTF-8 with bytes that are not UTF-8", false);
  }
  const bool latin1 = declared == "iso-8859-1" || declared == "iso8859-1" || declared == "latin1" ||
                      declared == "latin-1" || declared == "l1" || declared == "us-ascii" || declared == "ascii";
  const bool windows1252 = declared == "windows-1252" || declared == "cp1252";
  // Letters of several bytes that all form valid UTF-8 are no accident:
  // the declaration is wrong, the text is UTF-8.
  if (utf8) return Of(Kind::Utf8, "UTF-8 (though it declares another encoding)", false);
  if (latin1) return Of(Kind::Latin1, "ISO-8859-1");
  if (windows1252) return Of(Kind::Windows1252, "Windows-1252");
  return Of(Kind::Latin1, "an encoding keyloom does not know", false);
}

std::string DataFileTextAsUtf8(std::string_view bytes, const DataFileEncoding& encoding) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  switch (encoding.kind) {
    case Kind::Utf8:
    case Kind::Utf8WithMark: {
      // Valid sequences pass; a stray byte is read as its Latin-1 letter.
      size_t at = encoding.kind == Kind::Utf8WithMark && bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
      while (at < bytes.size()) {
        const size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
          AppendUtf8(out, SingleByteLetter(static_cast<unsigned char>(bytes[at]), Kind::Windows1252));
          ++at;
        } else {
          out.append(bytes.substr(at, length));
          at += length;
        }
      }
      break;
    }
    case Kind::Latin1:
    case Kind::Windows1252:
      for (const char c : bytes) AppendUtf8(out, SingleByteLetter(static_cast<unsigned char>(c), encoding.kind));
      break;
    case Kind::Utf16Le:
    case Kind::Utf16Be: {
      const bool little = encoding.kind == Kind::Utf16Le;
      const auto unit = [&](size_t i) { return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1); };
      size_t at = (bytes.size() >= 2 && unit(0) == 0xFEFF) ? 2 : 0;
      for (; at + 1 < bytes.size(); at += 2) {
        const uint32_t first = unit(at);
        if (first >= 0xD800 && first <= 0xDBFF && at + 3 < bytes.size()) {
          const uint32_t second = unit(at + 2);
          if (second >= 0xDC00 && second <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
            at += 2;
            continue;
          }
        }
        AppendUtf8(out, first);  // a lone surrogate becomes U+FFFD
      }
      if (at < bytes.size()) AppendUtf8(out, 0xFFFD);
      break;
    }
    case Kind::Utf32Le:
    case Kind::Utf32Be: {
      const bool little = encoding.kind == Kind::Utf32Le;
      const auto unit = [&](size_t i) {
        return little ? byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24
                      : byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3);
      };
      size_t at = (bytes.size() >= 4 && unit(0) == 0xFEFF) ? 4 : 0;
      for (; at + 3 < bytes.size(); at += 4) AppendUtf8(out, unit(at));
      if (at < bytes.size()) AppendUtf8(out, 0xFFFD);
      break;
    }
  }
  return out;
}

}  // namespace keyloom
