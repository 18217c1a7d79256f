#pragma once

#include <string>
#include <string_view>

namespace keyloom {

// How the bytes of a data file hold their text. keyloom writes UTF-8 without
// a byte-order mark; a file a user or another program wrote may come in
// another encoding, and is read in it rather than garbled.
struct DataFileEncoding {
  enum class Kind { Utf8, Utf8WithMark, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1, Windows1252 };
  Kind kind = Kind::Utf8;
  // False when the bytes do not hold what the declaration names (it names
  // Latin-1 but the bytes are UTF-8, it names UTF-8 but some bytes are not,
  // it names an encoding keyloom does not know): the text is then the best
  // reading keyloom can give, and the file is kept as it was.
  bool faithful = true;
  // The encoding as the user knows it ("UTF-16LE", "ISO-8859-1"), for messages.
  std::string name = "UTF-8";

  // True when the text read differs from the file's bytes: saving writes
  // something else than was there, so the original is worth keeping.
  bool Converts() const { return kind != Kind::Utf8 || !faithful; }
};

// Tells the encoding from a byte-order mark, from the pattern "<?" makes in
// UTF-16 or UTF-32, or from the declaration's `encoding` checked against
// the bytes themselves.
DataFileEncoding DetectDataFileEncoding(std::string_view bytes);

// `bytes` as UTF-8 without byte-order mark. Where a byte or unit cannot be
// decoded, a byte is taken as its Latin-1 letter and a broken UTF-16/32
// unit as U+FFFD, so no text that was readable is lost.
std::string DataFileTextAsUtf8(std::string_view bytes, const DataFileEncoding& encoding);

// Whether `bytes` are valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

}  // namespace keyloom
