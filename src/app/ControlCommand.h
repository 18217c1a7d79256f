#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/ApplicationRule.h"

namespace keyloom {

// A change of the main backlight asked for from outside the window: the
// effect as the effect box numbers it, and the values of its page's controls
// that were given (the others keep what is stored).
struct EffectChange {
  int index = 0;
  std::optional<int> brightness;  // 0..5, every page
  std::optional<int> speed;       // 0..2, effects with a speed
  std::optional<int> direction;   // 0 left, 1 right, effects with a direction
  std::optional<int> option;      // 1..2, effects with an option
  bool operator==(const EffectChange&) const = default;
};

// A change of the side light: the mode as the side box numbers it, and its level.
struct SideChange {
  int mode = 0;
  std::optional<int> level;  // 0..7
  bool operator==(const SideChange&) const = default;
};

// One request to the running keyloom, as a script asks for it. Travels
// over the single-instance socket as one line: the verb, then for "effect"
// and "side" the index and "name=value" pairs, for the profile verbs the
// name and for a rule "part=value", separated by blanks; a name and a
// rule's value are percent-encoded (every byte but ASCII letters, digits
// and "-._~" as %XX), so they may hold blanks and anything else.
struct ControlCommand {
  enum class Verb {
    Effect,
    Side,
    Show,
    Hide,
    Quit,
    Status,
    StopMacros,
    Profile,         // the profile chosen by hand
    Profiles,        // the list, as JSON
    ProfileAdd,      // a copy of the profile in force
    ProfileRemove,
    ProfileMatch,    // a rule more
    ProfileUnmatch,  // a rule less
  };
  Verb verb = Verb::Status;
  EffectChange effect;   // Verb::Effect
  SideChange side;       // Verb::Side
  std::string profile;   // the profile verbs but Profiles: the name
  ApplicationRule rule;  // ProfileMatch, ProfileUnmatch: one part of it
  bool operator==(const ControlCommand&) const = default;
};

// A profile's name as given, in `name` as profiles keep it; the error in
// one line when the text gives none.
std::string CheckProfileName(std::string_view text, std::string* name);
// A rule as the command line writes it, one part: "app=<app id or window
// class>", "exe=<executable>" or "title=<pattern>"; the error in one line
// when it is none.
std::string ParseRule(std::string_view text, ApplicationRule* rule);

// What is wrong with a change, in one line for its user; empty when the
// lighting panel could make it: the index is one the box offers, each value
// lies in its control's range, and the effect's page has that control.
std::string CheckEffectChange(const EffectChange& change);
std::string CheckSideChange(const SideChange& change);

std::string ToLine(const ControlCommand& command);
// The command a line carries; none when the line is malformed or its change
// fails its check (the running keyloom checks again what a client checked).
std::optional<ControlCommand> ParseControlLine(std::string_view line);

// Strict decimal: digits only, at most an optional leading '-', and within int.
std::optional<int> ParseDecimal(std::string_view text);

}  // namespace keyloom
