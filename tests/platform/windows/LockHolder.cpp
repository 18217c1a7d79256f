// Holds one of keyloom's locks in a process of its own, for the tests that
// check the locks between processes:
//   lock_holder user <name> <hold ms> <marker file>
//     takes the user lock, prints "held", holds it, writes the marker file,
//     then lets go and ends;
//   lock_holder instance <path>
//     takes the instance lock, prints "held" or "busy", and keeps it until
//     its standard input closes.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/InstanceLock.h"
#include "platform/UserLock.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "user") == 0) {
    auto lock = keyloom::platform::AcquireUserLock(argv[2]);
    if (!lock) return 2;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::stoul(argv[3])));
    std::FILE* marker = std::fopen(argv[4], "w");
    if (!marker) return 3;
    std::fclose(marker);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "instance") == 0) {
    const auto result = keyloom::platform::TryLockInstance(argv[2]);
    const bool held = result.status == keyloom::platform::InstanceLockResult::Status::Acquired;
    std::printf(held ? "held\n" : "busy\n");
    std::fflush(stdout);
    char rest[64];
    while (std::fgets(rest, sizeof rest, stdin)) {
    }
    return 0;
  }
  return 1;
}
