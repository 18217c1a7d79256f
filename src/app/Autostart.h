#pragma once

#include <string>

namespace keyloom {

namespace platform {
class IAtomicFileWriter;
}

// Starting keyloom hidden at login, which the user switches on and off with
// `keyloom --autostart on|off`; keyloom never switches it on by itself. It
// is an XDG autostart entry that runs the executable with "-hid".

// The entry's path under the configuration folder `configHome` (see ConfigHome).
std::string AutostartEntryPath(const std::string& configHome);

// The entry for the executable `program`; empty when the path cannot stand
// in an Exec key (it holds a control character, or is not absolute).
std::string AutostartEntryText(const std::string& program);

// One argument of an Exec key, quoted when it needs to be, and escaped for
// the key's string value: '%' doubled, and inside quotes '"', '`', '$' and
// '\' preceded by a backslash, every backslash then doubled once more.
std::string ExecArgument(const std::string& argument);

struct AutostartResult {
  bool ok = false;
  std::string message;  // one line for the user
};

// On: writes the entry (creating its folder for the owner alone); off:
// removes it when it is there.
AutostartResult SwitchAutostart(bool on, const std::string& configHome, const std::string& program,
                                platform::IAtomicFileWriter& writer);

}  // namespace keyloom
