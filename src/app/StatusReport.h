#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

namespace keyloom {

// What `keyloom --status` tells: one line of JSON, e.g.
//   {"connected":true,"effect":{"brightness":5,"direction":0,"index":9,"option":0,"speed":1},
//    "firmware":"1.0","side":{"level":7,"mode":3},"window":"shown","realtime":true,
//    "profile":"Standard","focus":"x11"}
// "firmware" is null until the keyboard has told its version; an effect
// without stored values (none chosen) has null values. "realtime" says
// whether macros play on a thread with real-time scheduling, "profile" the
// profile in force, "focus" how keyloom follows the focused window ("x11",
// or null when it cannot here); they come last, after the fields older
// versions wrote. The running keyloom
// writes it, the client reads it back and writes it again from what it
// understood, so nothing but these fields ever reaches the terminal.
struct StatusReport {
  bool connected = false;
  int32_t firmware = -1;  // major × 256 + minor; -1 unknown
  bool windowShown = false;
  int effect = 0;
  // The stored bytes of the current effect, when it has an entry.
  struct EffectValues {
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int option = 0;
    bool operator==(const EffectValues&) const = default;
  };
  std::optional<EffectValues> effectValues;
  int sideMode = 0;
  std::optional<int> sideLevel;
  bool realtime = false;
  std::string profile = "Standard";
  std::string focus;  // empty: none
  bool operator==(const StatusReport&) const = default;
};

QByteArray ToJson(const StatusReport& report);
// None for anything but a line ToJson could have written (unknown or
// missing fields, wrong types, numbers out of their ranges).
std::optional<StatusReport> ParseStatus(const QByteArray& line);

}  // namespace keyloom
