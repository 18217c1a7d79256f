#pragma once

#include <string>
#include <vector>

#include "app/ControlCommand.h"

namespace keyloom {

// What the command line asks of this start of keyloom.
//
// Without options keyloom starts (or raises the running keyloom), as does
// any command line of Qt's own one-dash options; exactly "-hid" starts it
// hidden. Options with two dashes are keyloom's: one action (a request to
// the running keyloom, --autostart, --help or --version) and the values
// that go with it, each as "--name value" or "--name=value".
struct LaunchOptions {
  enum class Kind {
    Start,        // the window shown
    StartHidden,  // "-hid"
    Control,      // `command` goes to the running keyloom
    Autostart,    // switch starting hidden at login on or off
    Help,
    Version,
    Invalid,  // `error` says why in one line
  };
  Kind kind = Kind::Start;
  ControlCommand command;
  bool autostartOn = false;
  std::string error;
};

// `args`: the command line after the program's name.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

// What --help prints.
const char* UsageText();

}  // namespace keyloom
