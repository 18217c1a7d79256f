#pragma once

#include <cstdint>
#include <string>

namespace keyloom::platform {

// True when the process at the other end of the connected local socket
// `socketDescriptor` runs as the same user as this one. Both ends of
// keyloom's instance socket ask before they act on anything the other says.
bool PeerIsThisUser(intptr_t socketDescriptor);

// Deletes what is at `path` only when it is a local socket (one a crashed
// instance left behind), never a file, folder or link of any other kind.
// True when the path is then free for a new socket.
bool RemoveLeftoverSocket(const std::string& path);

}  // namespace keyloom::platform
