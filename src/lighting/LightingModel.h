#pragma once

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "config/ModelFile.h"
#include "config/XmlLookup.h"

namespace keyloom {

// What the two lighting files share: a fixed number of entries and a
// current index, kept in a file beside the program and saved after every
// change. The file is an "effect" element whose "sel" attribute holds the
// current index, with one "item" child per entry:
//
//   <effect sel="20"><item .../>...</effect>
//
// `Format` says what differs: its `Entry` type, `kEntryCount`,
// `kDefaultCurrent`, and how one entry takes its factory default
// (`ApplyDefault(index, entry)`), reads its item (`ReadItem(item, entry)`)
// and writes it (`WriteItem(entry, item)`).
template <class Format>
class LightingModel {
 public:
  using Entry = typename Format::Entry;
  static constexpr int kEntryCount = Format::kEntryCount;
  static constexpr int32_t kDefaultCurrent = Format::kDefaultCurrent;

  // Starts with the factory defaults and no path (tests make their own).
  LightingModel() { ApplyDefaults(); }

  // Remembers `path` and reads it. A missing or malformed file puts the
  // factory defaults in place and saves them; the result is false then. An
  // empty path does nothing and yields false.
  bool Load(const std::string& path);
  // Writes the whole model to the loaded path; false when nothing was written.
  bool Save();

  // The entry at `index` (-1: the current one); null outside 0..kEntryCount-1.
  Entry* GetEntry(int index) {
    const int resolved = index == -1 ? current_ : index;
    return resolved >= 0 && resolved < kEntryCount ? &entries_[resolved] : nullptr;
  }
  const Entry* GetEntry(int index) const { return const_cast<LightingModel*>(this)->GetEntry(index); }
  int32_t GetCurrent() const { return current_; }
  // Stores `index` as the current entry and saves; the result is Save's.
  bool SetCurrent(int32_t index) {
    current_ = index;
    return Save();
  }
  // Every entry to its factory default, the current index to
  // kDefaultCurrent, then saves.
  bool ResetDefaults() {
    ApplyDefaults();
    return Save();
  }

  const std::string& Path() const { return file_.path(); }
  // Where saves are written (null: at once, through the system's atomic
  // writer); the program hands the lighting files to a background writer so
  // that dragging a slider never waits on the disk.
  void SetFileWriter(platform::IAtomicFileWriter* writer) { file_.SetWriter(writer); }

 private:
  void ApplyDefaults() {
    for (int i = 0; i < kEntryCount; ++i) Format::ApplyDefault(i, entries_[i]);
    current_ = kDefaultCurrent;
  }
  void ReadDocument(const pugi::xml_document& doc);

  ModelFile file_;
  std::array<Entry, kEntryCount> entries_{};
  int32_t current_ = kDefaultCurrent;
};

template <class Format>
bool LightingModel<Format>::Load(const std::string& path) {
  if (path.empty()) return false;
  pugi::xml_document doc;
  if (!file_.Load(path, doc, ModelFile::EmptyDocument::Malformed, {"effect"})) {
    ResetDefaults();
    return false;
  }
  ReadDocument(doc);
  return true;
}

template <class Format>
void LightingModel<Format>::ReadDocument(const pugi::xml_document& doc) {
  // Without an "effect" root there is no "sel" and there are no children:
  // the current index becomes 0 and every entry stays as it was.
  const pugi::xml_node root = ChildNoCase(doc, "effect");
  const uint32_t sel = AttributeNumber(root, "sel");  // unsigned: -1 is out of range
  current_ = sel <= kEntryCount ? static_cast<int32_t>(sel) : 0;
  // Any child node fills the next entry, whatever its name or kind.
  int index = 0;
  for (pugi::xml_node child = root.first_child(); child && index < kEntryCount; child = child.next_sibling()) {
    Format::ReadItem(child, entries_[index++]);
  }
}

template <class Format>
bool LightingModel<Format>::Save() {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("effect");
  root.append_attribute("sel").set_value(current_);
  for (const Entry& entry : entries_) {
    pugi::xml_node item = root.append_child("item");
    Format::WriteItem(entry, item);
  }
  return file_.Save(doc);
}

}  // namespace keyloom
