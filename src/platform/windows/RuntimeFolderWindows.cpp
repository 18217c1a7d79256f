#include <windows.h>

#include "platform/RuntimeFolder.h"
#include "platform/windows/SessionNames.h"
#include "platform/windows/UserSid.h"

namespace keyloom::platform {

// On Windows the instance lock is a named mutex and its socket a named
// pipe: neither lives in a folder. The "folder" is the stem both names are
// made from, one per user and logon session (SessionNames.h), so the name
// itself keeps other users' and other sessions' keyloom apart.
RuntimeFolder FindRuntimeFolder() {
  const std::string sid = windows::CurrentUserSidText();
  if (sid.empty()) return {{}, "runtime folder: the system does not tell which user this is"};
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
    return {{}, "runtime folder: the system does not tell this process's session"};
  return {windows::RuntimeNameFor(sid, session), {}};
}

// The environment plays no part on Windows: the user and the session do.
RuntimeFolder FindRuntimeFolder(const char*, const char*, const char*) { return FindRuntimeFolder(); }

}  // namespace keyloom::platform
