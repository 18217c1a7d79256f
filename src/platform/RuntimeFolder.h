#pragma once

#include <cstddef>
#include <string>

namespace keyloom::platform {

// The folder that holds keyloom's instance lock and socket: private to the
// user, so that no other user can plant a socket there, block the lock, or
// make the folder first.
struct RuntimeFolder {
  std::string path;   // empty when no folder could be found or made safe
  std::string error;  // why not, in one line naming the folder

  bool ok() const { return !path.empty(); }
};

// The room every runtime folder leaves in a local socket's address (107
// bytes) for the name of an entry: a socket in a folder with a long path
// takes a name this short.
inline constexpr size_t kShortestSocketName = 16;

// $XDG_RUNTIME_DIR when it is an absolute path to a folder (not a link) that
// belongs to the user and grants nothing to group or others; otherwise the
// folder "keyloom/run" in the user's cache folder ($XDG_CACHE_HOME when it
// is an absolute path, else ".cache" in the home folder), created with mode
// 0700 when missing, made 0700 when it is the user's own, and refused when
// it is a link or belongs to someone else. Nothing in a folder other users
// share (the temporary folder) is ever used. Either must leave room for a
// socket name of kShortestSocketName bytes.
RuntimeFolder FindRuntimeFolder();

// The same, from the given values of $XDG_RUNTIME_DIR, $XDG_CACHE_HOME and
// $HOME (null: unset; without a home, the user database's).
RuntimeFolder FindRuntimeFolder(const char* xdgRuntimeDir, const char* cacheHome, const char* home);

}  // namespace keyloom::platform
