#include "platform/ThreadPriority.h"

namespace keyloom::platform {

const char* GrantName(ThreadPriorityGrant granted) {
  switch (granted) {
    case ThreadPriorityGrant::Realtime:
      return "realtime";
    case ThreadPriorityGrant::Raised:
      return "raised";
    case ThreadPriorityGrant::Normal:
      break;
  }
  return "normal";
}

}  // namespace keyloom::platform
