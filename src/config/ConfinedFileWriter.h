#pragma once

#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"

namespace keyloom {

// A writer that writes only inside `root`, and only through real folders:
// every folder between `root` and the file must be a folder (or not exist
// yet), never a symbolic link, a junction, a file or anything else, and no
// name may be "." or "..". A path it refuses is neither written nor, by a
// model file, read (CheckPlace). The files of profiles other than the
// default live in folders below the user's folder: a folder there that a
// link took the place of is never followed.
//
// `root` itself is the user's folder as keyloom found it and is taken as it
// is, a link included; files directly in it (the default profile's, the
// macro library) pass unchanged to the target writer.
class ConfinedFileWriter : public platform::IAtomicFileWriter {
 public:
  // `target` writes what passes (null: the system's atomic writer); it must
  // outlive this writer.
  explicit ConfinedFileWriter(std::string root, platform::IAtomicFileWriter* target = nullptr);

  bool Write(const std::string& path, std::string_view bytes) override;
  bool CreateNew(const std::string& path, std::string_view bytes) override;
  // Ok, or why not: SymbolicLink for a link on the way, "not a directory"
  // for a file or anything else that is no folder, permission denied for a
  // path outside the root.
  platform::FileStatus CheckPlace(const std::string& path) const override;

  const std::string& root() const { return root_; }

 private:
  platform::IAtomicFileWriter& Target() const;

  std::string root_;
  platform::IAtomicFileWriter* target_;
};

}  // namespace keyloom
