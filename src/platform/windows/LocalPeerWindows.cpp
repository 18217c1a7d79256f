#include <windows.h>

#include "platform/LocalPeer.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/UserSid.h"

namespace keyloom::platform {
namespace {

// The process at the other end of the pipe `descriptor` (Qt's socket
// descriptor on Windows is the pipe's handle); 0 when unknown.
ULONG PeerProcessId(intptr_t descriptor) {
  if (descriptor == 0 || descriptor == -1) return 0;
  const auto pipe = reinterpret_cast<HANDLE>(descriptor);
  DWORD flags = 0;
  if (!GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr)) return 0;
  ULONG processId = 0;
  const BOOL known = (flags & PIPE_SERVER_END) != 0 ? GetNamedPipeClientProcessId(pipe, &processId)
                                                     : GetNamedPipeServerProcessId(pipe, &processId);
  return known ? processId : 0;
}

}  // namespace

bool PeerIsThisUser(intptr_t socketDescriptor) {
  // The server's pipe admits only this user's processes (it listens with
  // the user's access alone); a client still checks the server, since
  // another user could have made a pipe of that name first.
  const ULONG processId = PeerProcessId(socketDescriptor);
  return processId != 0 && windows::ProcessIsThisUser(processId);
}

// A named pipe goes with the last handle to it: a crashed instance leaves
// nothing behind.
bool RemoveLeftoverSocket(const std::string&) { return true; }

bool LocalSocketExists(const std::string& path) {
  std::wstring name;
  if (!windows::WidenUtf8(path, name) || name.empty()) return false;
  if (name.rfind(L"\\\\.\\pipe\\", 0) != 0) name = L"\\\\.\\pipe\\" + name;
  // Busy (every instance taken) is there too; only a name nobody serves is not.
  if (WaitNamedPipeW(name.c_str(), 1)) return true;
  return GetLastError() == ERROR_SEM_TIMEOUT;
}

bool AllowPeerToComeForward(intptr_t socketDescriptor) {
  // Only the process the user is dealing with (this one) may hand on its
  // right to bring a window to the front; the running instance, in the
  // background, could not take it by itself.
  const ULONG processId = PeerProcessId(socketDescriptor);
  return processId != 0 && AllowSetForegroundWindow(processId) != FALSE;
}

}  // namespace keyloom::platform
