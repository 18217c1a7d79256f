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

// Whether a local socket is at `path`: a socket file on Linux (a crashed
// instance may have left it), a named pipe that someone serves on Windows.
bool LocalSocketExists(const std::string& path);

// Lets the process at the other end of the connected local socket
// `socketDescriptor` bring its window to the front. Where the system lets
// only the process the user is dealing with do that (Windows), the one the
// user just started hands its right on before it asks the running instance
// to show itself; elsewhere there is nothing to hand on. True when the peer
// may then come forward.
bool AllowPeerToComeForward(intptr_t socketDescriptor);

}  // namespace keyloom::platform
