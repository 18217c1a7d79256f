#include "platform/RuntimeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace keyloom::platform {
namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Room for "<folder>/<short socket name>" and its terminating zero in sun_path.
bool LeavesRoom(const std::string& folder) {
  return folder.size() + 1 + kShortestSocketName < sizeof(sockaddr_un::sun_path);
}

std::string ModeText(const struct stat& st) {
  char mode[64];
  std::snprintf(mode, sizeof mode, "is open to other users (mode %04o)", static_cast<unsigned>(st.st_mode & 07777));
  return mode;
}

// Empty when `path` is a real folder of this user with no group or other
// access; else what is wrong with it.
std::string Unsuitable(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & 077) != 0) return ModeText(st);
  return {};
}

RuntimeFolder Refused(const std::string& path, const std::string& why) {
  return {{}, "runtime folder " + path + " " + why};
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The user's cache folder, or empty when there is no home to put it in.
std::string CacheFolder(const char* cacheHome, const char* home) {
  if (Absolute(cacheHome)) return WithoutTrailingSlashes(cacheHome);
  if (Absolute(home)) return WithoutTrailingSlashes(home) + "/.cache";
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && Absolute(entry->pw_dir))
    return WithoutTrailingSlashes(entry->pw_dir) + "/.cache";
  return {};
}

// Makes the folder `path` (its parent exists) with mode 0700 when missing.
// Empty when it then is a real folder of this user, made private; else why not.
std::string MakePrivate(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string("cannot be created: ") + std::strerror(errno);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != geteuid()) return "belongs to another user";
  // Ours, in our own home: the umask or an older keyloom may have left
  // bits open; only we could have, so they are taken back.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return ModeText(st);
  return Unsuitable(path);
}

// Makes every missing folder of `path` up to it, each with mode 0700.
bool MakeParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

RuntimeFolder FindRuntimeFolder() {
  return FindRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

RuntimeFolder FindRuntimeFolder(const char* xdgRuntimeDir, const char* cacheHome, const char* home) {
  if (Absolute(xdgRuntimeDir)) {
    const std::string path = WithoutTrailingSlashes(xdgRuntimeDir);
    if (LeavesRoom(path) && Unsuitable(path).empty()) return {path, {}};
  }
  // The user's own cache folder: no other user can make anything there
  // first, as they could under a name in the shared temporary folder.
  const std::string cache = CacheFolder(cacheHome, home);
  if (cache.empty()) return {{}, "runtime folder: no home folder to keep it in"};
  const std::string keyloom = cache + "/keyloom";
  const std::string path = keyloom + "/run";
  if (!LeavesRoom(path)) return Refused(path, "is too long a path for a local socket");
  MakeParents(keyloom);
  if (const std::string why = MakePrivate(keyloom); !why.empty()) return Refused(keyloom, why);
  if (const std::string why = MakePrivate(path); !why.empty()) return Refused(path, why);
  return {path, {}};
}

}  // namespace keyloom::platform
