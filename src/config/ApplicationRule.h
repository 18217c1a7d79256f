#pragma once

#include <string>
#include <string_view>

#include "platform/FocusSource.h"

namespace keyloom {

// The window that has the focus, as the desktop tells it (a focus source
// of the platform).
using platform::FocusedWindow;

// When a profile becomes active by itself: the application in focus. Every
// part that is not empty must match; a rule without any part, or with a
// part that is no valid UTF-8, is invalid.
// Letter case counts nowhere (ASCII letters).
//   app    the Wayland app id, or either part of the X11 WM_CLASS
//   exe    the executable's file name without its folder; a trailing
//          ".exe" on either side does not count, so "cs2" is "cs2.exe"
//   title  a pattern over the whole title: '*' any run of characters,
//          '?' exactly one, anything else itself
struct ApplicationRule {
  std::string app;
  std::string exe;
  std::string title;

  bool Valid() const;
  bool Matches(const FocusedWindow& window) const;

  bool operator==(const ApplicationRule&) const = default;
};

// Whether `text` as a whole fits `pattern` ('*', '?'; ASCII letter case
// aside). '?' stands for one character, a Chinese one too.
bool TitleFits(std::string_view pattern, std::string_view text);

}  // namespace keyloom
