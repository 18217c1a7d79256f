#pragma once

namespace keyloom {

struct ControlCommand;

// `keyloom --effect …` and the other requests to the running keyloom: sends
// `command` over the single-instance socket and returns the exit status
// (0 done, 1 no keyloom running or no answer, 2 refused). Prints one line
// on failure, the status line for --status, and nothing else. Never opens
// a window and needs no display. Call with no Qt application in existence.
int RunControlClient(int argc, char** argv, const ControlCommand& command);

// `keyloom --autostart on|off`: returns the exit status.
int RunAutostartSwitch(int argc, char** argv, bool on);

}  // namespace keyloom
