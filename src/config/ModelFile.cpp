#include "config/ModelFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "config/CNumber.h"
#include "config/DataFileEncoding.h"
#include "config/XmlLookup.h"
#include "config/SaveFailureLog.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DataFileReader.h"

namespace keyloom {
namespace {

bool OnlyBlanks(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string BackupStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto now = floor<seconds>(when);
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

namespace {

// True when a file beside `path` named "<name><infix>…" holds exactly `bytes`:
// the damage was kept aside already (by an earlier run whose save failed,
// say) and needs no second copy.
bool BackupExists(const std::string& path, const std::string& infix, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + infix;
  std::error_code ec;
  fs::directory_iterator entries(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
  for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
    const fs::directory_entry& entry = *entries;
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    std::error_code ignored;
    if (!entry.is_regular_file(ignored) || entry.file_size(ignored) != bytes.size()) continue;
    std::string kept;
    if (platform::ReadDataFile(entry.path().string(), kept).ok() && kept == bytes) return true;
  }
  return false;
}

void SayOnce(const std::string& line) { std::fprintf(stderr, "keyloom: %s\n", line.c_str()); }

}  // namespace

namespace {

// True when a document without elements holds nothing but the declaration,
// comments and blanks: what an empty list is saved as, or a file a user
// emptied by hand. Plain text, stray bytes or anything else is no document.
bool HoldsNothing(const std::string& text) {
  pugi::xml_document scratch;
  const unsigned options = pugi::parse_fragment | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                           pugi::parse_doctype;
  if (!scratch.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8)) return false;
  for (pugi::xml_node node = scratch.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_declaration && node.type() != pugi::node_comment) return false;
  }
  return true;
}

// The first top-level element whose name is none of `roots`; null when all
// are expected (or any is).
pugi::xml_node UnexpectedRoot(const pugi::xml_document& doc, std::initializer_list<std::string_view> roots) {
  if (roots.size() == 0) return {};
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const std::string_view name = node.name();
    const bool expected =
        std::any_of(roots.begin(), roots.end(), [&](std::string_view root) { return NameEqualsNoCase(root, name); });
    if (!expected) return node;
  }
  return {};
}

// Where the first top-level element `name` of `text` has its content:
// [open, close), with cuts inside it after a child's end, at least
// `pieceSize` apart. False when the text is anything but plain elements,
// text, comments and processing instructions, or has no such element with
// content: such a file is read whole.
bool SplitIntoPieces(std::string_view text, std::string_view name, size_t pieceSize, size_t& open, size_t& close,
                     std::vector<size_t>& cuts) {
  int depth = 0;
  bool inside = false, found = false;
  size_t last = 0;
  const auto cutAfter = [&](size_t end) {
    if (inside && depth == 1 && end - last >= pieceSize) {
      cuts.push_back(end);
      last = end;
    }
  };
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i)) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return false;
      i = end + 3;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      const size_t end = text.find("]]>", i + 9);
      if (end == std::string_view::npos || depth == 0) return false;
      i = end + 3;
      cutAfter(i);
      continue;
    }
    if (rest.starts_with("<?")) {
      const size_t end = text.find("?>", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
      continue;
    }
    if (rest.starts_with("<!")) return false;  // a document type: read whole
    size_t j = i + 1;
    char quote = 0;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (j >= text.size()) return false;
    if (text[i + 1] == '/') {
      if (--depth < 0) return false;
      if (inside && depth == 0) {
        close = i;
        inside = false;
        found = true;
      } else {
        cutAfter(j + 1);
      }
    } else if (text[j - 1] == '/') {
      cutAfter(j + 1);
    } else {
      if (depth == 0 && !found && !inside) {
        const size_t nameEnd = text.find_first_of(" \t\r\n/>", i + 1);
        if (NameEqualsNoCase(text.substr(i + 1, nameEnd - i - 1), name)) {
          inside = true;
          open = j + 1;
          last = open;
        }
      }
      ++depth;
    }
    i = j + 1;
  }
  return found && depth == 0;
}

// Parses `text` as `Load` would, but the element of `pieces` piece by
// piece (see ModelFile::Pieces). False, with `doc` and what `child` was
// given to be thrown away, when the file has to be read whole instead.
bool ParseInPieces(const std::string& text, pugi::xml_document& doc, ModelFile::Pieces& pieces) {
  size_t open = 0, close = 0;
  std::vector<size_t> cuts;
  if (!SplitIntoPieces(text, pieces.element, std::max<size_t>(pieces.pieceSize, 1), open, close, cuts)) return false;
  std::string outer;
  outer.reserve(open + text.size() - close);
  outer.append(text, 0, open).append(text, close, std::string::npos);
  if (!doc.load_buffer(outer.data(), outer.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  cuts.push_back(close);
  size_t from = open;
  pugi::xml_document piece;
  for (const size_t cut : cuts) {
    if (!piece.load_buffer(text.data() + from, cut - from, pugi::parse_default | pugi::parse_fragment,
                           pugi::encoding_utf8))
      return false;
    for (pugi::xml_node node = piece.first_child(); node; node = node.next_sibling()) pieces.child(node);
    from = cut;
  }
  return true;
}

}  // namespace

bool ModelFile::Load(const std::string& path, pugi::xml_document& doc, EmptyDocument empty,
                     std::initializer_list<std::string_view> roots, Pieces* pieces) {
  path_ = path;
  backupPending_ = false;
  backupInfix_ = ".bad-";
  onDiskKnown_ = false;
  leftAlone_ = {};
  doc.reset();
  // A place the writer refuses (a folder that is a link to elsewhere) is not
  // looked into at all: not read, not cleaned, never written.
  if (const platform::FileStatus place = Writer().CheckPlace(path); !place.ok()) {
    leftAlone_ = place;
    SayOnce(path + " lies where keyloom keeps no files (" + platform::Describe(place) + "); left alone, running with defaults");
    return false;
  }
  // Whatever an earlier run left half-written is of no use to anyone.
  platform::RemoveStaleTemporaries(path);

  std::string bytes;
  const platform::FileStatus read = platform::ReadDataFile(path, bytes);
  if (read.fault == platform::FileFault::Missing) return false;
  if (read.fault == platform::FileFault::NotRegular || read.fault == platform::FileFault::TooLarge) {
    // Not a settings file anyone meant: neither read, copied nor replaced.
    leftAlone_ = read;
    SayOnce(path + " is " + platform::Describe(read) + "; left alone, running with defaults");
    return false;
  }
  const std::string keptAs = path + ".bad-<time> at the next save";
  if (!read.ok()) {
    backupPending_ = true;
    SayOnce(path + " cannot be read (" + platform::Describe(read) + "); not used, and replaced only once it is kept as " +
            keptAs);
    return false;
  }

  // An empty or blank file holds nothing worth keeping or reading.
  if (OnlyBlanks(bytes)) return false;
  // Another encoding than keyloom's UTF-8 is read as what it is; the first
  // save writes UTF-8, so the file as it was is kept beside it.
  const DataFileEncoding encoding = DetectDataFileEncoding(bytes);
  if (encoding.Converts()) {
    bytes = DataFileTextAsUtf8(bytes, encoding);
    backupPending_ = true;
    backupInfix_ = ".orig-";
  } else {
    NoteOnDisk(bytes);
  }

  // The parser ends at a NUL byte and calls what came before a whole
  // document; files without a common root (macro.xml, record.xml) then look
  // fine with their tail missing. XML holds no NUL, so the file is damaged
  // (a zero-filled tail after a crash, typically): what came before is
  // used, and the whole file is kept aside before the next save.
  const size_t nul = bytes.find('\0');
  const bool cutShort = nul != std::string::npos;
  // Parsed in place, in a buffer the document owns: a large library is not
  // held twice while its document is built.
  pugi::xml_parse_result parsed;
  if (pieces != nullptr) pieces->streamed = false;
  if (pieces != nullptr && !cutShort && bytes.size() > pieces->pieceSize) {
    pieces->streamed = ParseInPieces(bytes, doc, *pieces);
    if (!pieces->streamed) doc.reset();
  }
  if (pieces != nullptr && pieces->streamed) {
    parsed.status = pugi::status_ok;
  } else if (void* buffer = pugi::get_memory_allocation_function()(bytes.size() + 1)) {
    std::memcpy(buffer, bytes.data(), bytes.size());
    const size_t size = bytes.size();
    std::string().swap(bytes);
    parsed = doc.load_buffer_inplace_own(buffer, size, pugi::parse_default, pugi::encoding_utf8);
  } else {
    parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  }
  // pugixml reports a document without elements as an error; a file holding
  // just the declaration is what an empty list is saved as, though. Such a
  // file is small: read again to look at it.
  const auto holdsNothing = [&] {
    std::string again;
    if (!platform::ReadDataFile(path, again).ok()) return false;
    const DataFileEncoding now = DetectDataFileEncoding(again);
    return HoldsNothing(now.Converts() ? DataFileTextAsUtf8(again, now) : again);
  };
  const bool nothing = !parsed && parsed.status == pugi::status_no_document_element && !cutShort && holdsNothing();
  const bool readable = parsed || (nothing && empty == EmptyDocument::Valid);
  if (readable && cutShort) {
    backupPending_ = true;
    backupInfix_ = ".bad-";
    onDiskKnown_ = false;
    SayOnce(path + " is damaged at byte " + std::to_string(nul) +
            "; using what comes before, the whole file is kept as " + keptAs);
    return true;
  }
  if (readable) {
    if (const pugi::xml_node stranger = UnexpectedRoot(doc, roots)) {
      backupPending_ = true;
      backupInfix_ = ".bad-";
      onDiskKnown_ = false;
      SayOnce(path + " holds <" + stranger.name() + ">, which is no part of it; using what fits, the whole file is kept as " +
              keptAs);
    } else if (encoding.Converts()) {
      SayOnce(path + " is in " + encoding.name +
              "; read as such and saved as UTF-8 from now on, the file as it was is kept as " + path +
              ".orig-<time> at the next save");
    }
    return true;
  }
  doc.reset();
  if (nothing && !encoding.Converts()) {
    // Only the declaration where an element is needed: not what was
    // expected, though nothing is lost; kept aside quietly all the same.
    backupPending_ = true;
    return false;
  }
  backupPending_ = true;
  backupInfix_ = ".bad-";
  onDiskKnown_ = false;
  SayOnce(path + " is not well-formed XML (" + parsed.description() + " at byte " + std::to_string(parsed.offset) +
          "); not used, the whole file is kept as " + keptAs);
  return false;
}

void ModelFile::NoteOnDisk(std::string_view bytes) {
  onDiskKnown_ = true;
  onDiskSize_ = bytes.size();
  onDiskHash_ = std::hash<std::string_view>{}(bytes);
}

bool ModelFile::HoldsAlready(std::string_view bytes) const {
  if (!onDiskKnown_ || backupPending_ || bytes.size() != onDiskSize_) return false;
  if (std::hash<std::string_view>{}(bytes) != onDiskHash_) return false;
  // Changed behind keyloom's back (by hand, say): the save still writes.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  return !ec && size == bytes.size();
}

void ModelFile::KeepAsideAtNextSave() {
  backupPending_ = true;
  backupInfix_ = ".bad-";
  onDiskKnown_ = false;
}

platform::IAtomicFileWriter& ModelFile::Writer() const {
  return writer_ != nullptr ? *writer_ : platform::SystemAtomicFileWriter();
}

bool ModelFile::KeepDamagedFile() {
  std::string bytes;
  const platform::FileStatus read = platform::ReadDataFile(path_, bytes);
  if (read.fault == platform::FileFault::Missing) return true;  // gone meanwhile: nothing left to keep
  if (!read.ok()) return false;                                  // never replace what could not be kept
  if (BackupExists(path_, backupInfix_, bytes)) return true;

  // Created, never replaced: an older backup under the same name stays.
  platform::IAtomicFileWriter& writer = Writer();
  const std::string base = path_ + backupInfix_ + BackupStamp(std::chrono::system_clock::now());
  for (int n = 1; n < 10000; ++n) {
    if (writer.CreateNew(n == 1 ? base : base + "-" + std::to_string(n), bytes)) return true;
    if (platform::LastFileStatus().error != EEXIST) return false;
  }
  return false;
}

bool ModelFile::Save(const pugi::xml_document& doc) {
  if (path_.empty()) return false;
  // Reserving the last save's size spares a large file most of its regrowth.
  std::string bytes = SerializeModelDocument(doc, lastSize_ + lastSize_ / 8);
  lastSize_ = bytes.size();
  return SaveText(std::move(bytes));
}

bool ModelFile::SaveText(std::string bytes) {
  if (path_.empty()) return false;
  if (!leftAlone_.ok()) {
    SaveFailures().Report(path_, leftAlone_);
    return false;
  }
  // A link leads to a file that is not keyloom's to replace (a user's
  // ~/.bashrc, say): it is read, never written through.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path_, ec))) {
    SaveFailures().Report(path_, platform::FileStatus::SymbolicLink());
    return false;
  }
  if (HoldsAlready(bytes)) return true;
  if (backupPending_) {
    if (!KeepDamagedFile()) {
      SaveFailures().Report(path_, platform::LastFileStatus());
      return false;
    }
    backupPending_ = false;
  }
  if (Writer().Write(path_, bytes)) {
    NoteOnDisk(bytes);
    return true;
  }
  onDiskKnown_ = false;
  SaveFailures().Report(path_, platform::LastFileStatus());
  return false;
}

uint32_t AttributeNumber(const pugi::xml_node& node, std::string_view name, uint32_t missing) {
  const pugi::xml_attribute attribute = AttributeNoCase(node, name);
  return attribute ? CULong32(attribute.value(), 10) : missing;
}

std::string SerializeModelDocument(const pugi::xml_document& doc, size_t expectedSize) {
  struct StringWriter final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  } writer;
  writer.text.reserve(expectedSize);
  doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  return std::move(writer.text);
}

}  // namespace keyloom
