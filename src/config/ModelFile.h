#pragma once

#include <pugixml.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace keyloom::platform {
class IAtomicFileWriter;
}

namespace keyloom {

// The data file of one model: where it was loaded from, how it is read, and
// how it is written back so that no save can lose the user's data.
//
// Saves go through an atomic writer (old or new file, never a torn one): the
// system's, or the one the model was given. A file that existed but could
// not be read or parsed, that the parser could read only part of, or that is
// not the document expected, is copied to "<name>.bad-<UTC time>" before the
// first save of the run replaces it, so a damaged file can still be mended by
// hand; a file in another encoding than UTF-8 is read in its encoding and
// copied to "<name>.orig-<UTC time>" before it is first saved as UTF-8. One
// copy per content, and no backup is ever replaced. Only regular files of a
// sane size are read: anything else in a data file's place is left alone for
// the run, and saves to it fail; so is a file in a place the writer refuses
// (IAtomicFileWriter::CheckPlace: a profile's folder that is a link, say).
// A data file that is a symbolic link is read,
// but never written through: keyloom replaces only its own files. A save of
// the very bytes the file already holds writes nothing. Every failed save is
// reported to SaveFailures().
class ModelFile {
 public:
  // Whether a document without any element (a file holding only the XML
  // declaration, blanks and comments) is a valid, empty file rather than a
  // malformed one. Anything else without an element is damaged.
  enum class EmptyDocument { Malformed, Valid };

  // Remembers `path` and parses it into `doc` (default options, which keep
  // neither the declaration nor comments; the text in whatever encoding the
  // file is). False when the file is missing, unreadable or malformed; `doc`
  // is then empty, and one line on standard error says so. A file damaged
  // after a readable start gives that start (true; the file is kept aside).
  // `roots` names the top-level elements the file may hold (any, when
  // empty): a file with others is read as far as it goes, and kept aside.
  // A file larger than `pieceSize` whose top-level element `element` holds
  // many independent children (a macro library's groups) is read piece by
  // piece: `child` gets each child node of that element in order, and `doc`
  // holds the rest of the file with the element left empty, so a document
  // of the whole file (several times its size) never exists. `streamed`
  // tells whether it was read that way; when not (a small file, or one the
  // pieces do not fit: damaged, unusual), `doc` is the whole document.
  struct Pieces {
    std::string_view element;
    std::function<void(const pugi::xml_node&)> child;
    size_t pieceSize = size_t{1} << 20;
    bool streamed = false;
  };

  bool Load(const std::string& path, pugi::xml_document& doc, EmptyDocument empty = EmptyDocument::Malformed,
            std::initializer_list<std::string_view> roots = {}, Pieces* pieces = nullptr);

  // Writes `doc` to the remembered path: UTF-8, XML declaration, one element
  // per line, one tab per level. False when nothing was written (no path, the
  // write failed, or a damaged file could not be kept aside first).
  bool Save(const pugi::xml_document& doc);
  // The same for a model that writes its text itself (as `Save` would for
  // the document it stands for).
  bool SaveText(std::string bytes);

  const std::string& path() const { return path_; }

  // True while a damaged or converted file waits to be kept aside by the
  // next save.
  bool backup_pending() const { return backupPending_; }
  // For a model that had to drop part of a well-formed file (an entry that
  // breaks its rules): the file as loaded is kept as "<name>.bad-<time>"
  // before the next save replaces it, as a damaged file is.
  void KeepAsideAtNextSave();
  // Saves, and the copy that keeps a damaged file aside, go through `writer`
  // from now on (null: the system's atomic writer). It must outlive its use.
  void SetWriter(platform::IAtomicFileWriter* writer) { writer_ = writer; }

 private:
  bool KeepDamagedFile();
  platform::IAtomicFileWriter& Writer() const;

  // Remembers `bytes` as what the file holds now.
  void NoteOnDisk(std::string_view bytes);
  bool HoldsAlready(std::string_view bytes) const;

  std::string path_;
  bool backupPending_ = false;
  // ".bad-" for a damaged file, ".orig-" for one read in another encoding.
  std::string backupInfix_ = ".bad-";
  size_t lastSize_ = 0;
  // What the file holds as far as this run knows (loaded or last written);
  // a save of the same bytes is spared.
  bool onDiskKnown_ = false;
  size_t onDiskSize_ = 0;
  size_t onDiskHash_ = 0;
  // Why the file is never read nor replaced this run (a folder or a pipe in
  // its place, a huge file); ok for an ordinary file.
  platform::FileStatus leftAlone_;
  platform::IAtomicFileWriter* writer_ = nullptr;
};

// A number attribute of a model file, found without regard to case and read
// as the C library's unsigned-long conversion reads it (a sign is accepted,
// "-1" gives 0xFFFFFFFF, values past 2^32-1 saturate); `missing` when the
// node has no such attribute. Signed fields take the 32 bits as they are.
uint32_t AttributeNumber(const pugi::xml_node& node, std::string_view name, uint32_t missing = 0);

// "20261210-151033" for `when` in UTC, as damaged files' copies are named
// ("<name>.bad-<stamp>"): sorts by time and is safe in every file system's names.
std::string BackupStamp(std::chrono::system_clock::time_point when);

// The text `Save` writes for `doc`; `expectedSize` is reserved up front.
std::string SerializeModelDocument(const pugi::xml_document& doc, size_t expectedSize = 0);

}  // namespace keyloom
