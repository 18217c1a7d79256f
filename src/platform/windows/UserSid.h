#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Who a process runs as, by the user SID of its token.
namespace keyloom::platform::windows {

// The user SID of this process's token, as bytes; empty when the system
// does not tell.
std::vector<unsigned char> CurrentUserSid();

// The same SID in its text form ("S-1-5-21-..."); empty when unknown.
std::string CurrentUserSidText();

// True when process `processId` runs as the same user as this one. False
// when that cannot be told (the process is gone, or its token may not be
// read): a peer that cannot be identified is not trusted.
bool ProcessIsThisUser(uint32_t processId);

}  // namespace keyloom::platform::windows
