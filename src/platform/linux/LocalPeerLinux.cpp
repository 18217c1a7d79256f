#include "platform/LocalPeer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace keyloom::platform {

bool PeerIsThisUser(intptr_t socketDescriptor) {
  if (socketDescriptor < 0) return false;
  // The kernel records the peer's credentials when the connection is made
  // (for a listening socket, when it began to listen); they cannot be faked.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return size == sizeof peer && peer.uid == geteuid();
}

bool RemoveLeftoverSocket(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISSOCK(st.st_mode) && unlink(path.c_str()) == 0;
}

bool LocalSocketExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Any process of the session may raise its windows; the window manager
// decides the rest.
bool AllowPeerToComeForward(intptr_t) { return true; }

}  // namespace keyloom::platform
