#pragma once

#include <string>

namespace keyloom::platform {

// The account's home folder as the user database has it, for when HOME is
// not set (a service, say). Empty when the system cannot tell.
std::string AccountHomeFolder();

// Whether this process may create and replace files in `folder`.
bool FolderIsWritable(const std::string& folder);

// Where the system keeps each account's program settings, when it has a
// place of its own for them: on Windows the roaming application data
// folder (%APPDATA%, "C:\Users\<name>\AppData\Roaming"). Empty where the
// configuration home follows other rules (Linux: $XDG_CONFIG_HOME, else
// ~/.config), or when the system cannot tell.
std::string SystemConfigFolder();

// Whether the desktop starts, at login, the programs that XDG autostart
// entries name ($XDG_CONFIG_HOME/autostart): Linux desktops do; Windows
// starts programs at login by other means.
bool DesktopReadsAutostartEntries();

}  // namespace keyloom::platform
