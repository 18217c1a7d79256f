#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keyloom {
namespace {

using Kind = LaunchOptions::Kind;

struct Case {
  std::vector<std::string> args;
  Kind kind;
  std::string lineOrError;  // Control: the request line; Invalid: the error
};
std::ostream& operator<<(std::ostream& os, const Case& c) {
  // Test names carry this: printable characters only.
  for (const std::string& arg : c.args) {
    os << '[';
    for (const char ch : arg) os << (ch >= 0x20 && ch < 0x7F ? ch : '?');
    os << ']';
  }
  return os;
}

class Parse : public testing::TestWithParam<Case> {};

TEST_P(Parse, GivesTheStartTheRequestOrTheReason) {
  const LaunchOptions options = ParseLaunchOptions(GetParam().args);
  EXPECT_EQ(options.kind, GetParam().kind);
  if (options.kind == Kind::Control) {
    EXPECT_EQ(ToLine(options.command), GetParam().lineOrError);
  }
  if (options.kind == Kind::Invalid) {
    EXPECT_EQ(options.error, GetParam().lineOrError);
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, Parse, testing::Values(
    // Without keyloom's options everything starts as it always did; one-dash
    // options are Qt's.
    Case{{}, Kind::Start, ""},
    Case{{"-hid"}, Kind::StartHidden, ""},
    Case{{"-hid", "-platform", "offscreen"}, Kind::Start, ""},
    Case{{"-platform", "offscreen"}, Kind::Start, ""},
    Case{{"hid"}, Kind::Start, ""}));

INSTANTIATE_TEST_SUITE_P(Requests, Parse, testing::Values(
    Case{{"--effect", "5", "--brightness", "2", "--speed=0", "--direction", "right"}, Kind::Control,
         "effect 5 brightness=2 speed=0 direction=1"},
    Case{{"--direction=left", "--effect=4"}, Kind::Control, "effect 4 direction=0"},
    Case{{"--effect", "21"}, Kind::Control, "effect 21"},
    Case{{"--side", "11", "--level", "0"}, Kind::Control, "side 11 level=0"},
    Case{{"--show"}, Kind::Control, "raise"},
    Case{{"--hide"}, Kind::Control, "hide"},
    Case{{"--quit"}, Kind::Control, "quit"},
    Case{{"--status"}, Kind::Control, "status"},
    Case{{"--stop-macros"}, Kind::Control, "stop-macros"},
    Case{{"--version"}, Kind::Version, ""},
    Case{{"--help"}, Kind::Help, ""},
    Case{{"--effect", "99", "--help"}, Kind::Help, ""},
    Case{{"--autostart", "on"}, Kind::Autostart, ""},
    Case{{"--autostart=off"}, Kind::Autostart, ""},
    // Profiles: names as given (blanks around them go), rules of one part.
    Case{{"--profiles"}, Kind::Control, "profiles"},
    Case{{"--profile", "  Game night "}, Kind::Control, "profile Game%20night"},
    Case{{"--profile=Standard"}, Kind::Control, "profile Standard"},
    Case{{"--profile-add", "\xE4\xB8\x80/.."}, Kind::Control, "profile-add %E4%B8%80%2F.."},
    Case{{"--profile-remove", "Game"}, Kind::Control, "profile-remove Game"},
    Case{{"--profile-match", "Game", "app=steam_app_730"}, Kind::Control, "profile-match Game app=steam_app_730"},
    Case{{"--profile-match=Game", "title=*Deathmatch*"}, Kind::Control, "profile-match Game title=%2ADeathmatch%2A"},
    Case{{"--profile-unmatch", "Game", "exe=cs2"}, Kind::Control, "profile-unmatch Game exe=cs2"}));

INSTANTIATE_TEST_SUITE_P(Refused, Parse, testing::Values(
    Case{{"--effect", "22"}, Kind::Invalid, "the effect must be 0 to 21, not 22"},
    Case{{"--effect", "-1"}, Kind::Invalid, "the effect must be 0 to 21, not -1"},
    Case{{"--effect", "99999999999"}, Kind::Invalid, "--effect takes a whole number, not '99999999999'"},
    Case{{"--effect", "0x5"}, Kind::Invalid, "--effect takes a whole number, not '0x5'"},
    Case{{"--effect", " 5"}, Kind::Invalid, "--effect takes a whole number, not ' 5'"},
    Case{{"--effect"}, Kind::Invalid, "--effect needs a value"},
    Case{{"--effect", "--speed", "1"}, Kind::Invalid, "--effect needs a value"},
    Case{{"--effect", "9", "--brightness", "6"}, Kind::Invalid, "the brightness must be 0 to 5, not 6"},
    Case{{"--effect", "9", "--speed", "3"}, Kind::Invalid, "the speed must be 0 to 2, not 3"},
    Case{{"--effect", "0", "--speed", "1"}, Kind::Invalid, "effect 0 has no speed"},
    Case{{"--effect", "21", "--speed", "1"}, Kind::Invalid, "effect 21 has no speed"},
    Case{{"--effect", "9", "--direction", "left"}, Kind::Invalid, "effect 9 has no direction"},
    Case{{"--effect", "5", "--direction", "up"}, Kind::Invalid, "--direction takes a whole number, not 'up'"},
    Case{{"--effect", "5", "--direction", "2"}, Kind::Invalid, "the direction must be 0 to 1, not 2"},
    Case{{"--effect", "5", "--option", "1"}, Kind::Invalid, "effect 5 has no option"},
    Case{{"--effect", "5", "--speed", "1", "--speed", "2"}, Kind::Invalid, "--speed is given twice"},
    Case{{"--side", "12"}, Kind::Invalid, "the side mode must be 0 to 11, not 12"},
    Case{{"--side", "2", "--level", "8"}, Kind::Invalid, "the level must be 0 to 7, not 8"},
    Case{{"--side", "2", "--brightness", "1"}, Kind::Invalid, "--brightness goes with --effect"},
    Case{{"--effect", "2", "--level", "1"}, Kind::Invalid, "--level goes with --side"},
    Case{{"--brightness", "1"}, Kind::Invalid, "--brightness goes with --effect"},
    Case{{"--show", "--hide"}, Kind::Invalid,
         "one action at a time: --effect, --side, --show, --hide, --quit, --status, --stop-macros, --profile, "
         "--profiles, --profile-add, --profile-remove, --profile-match, --profile-unmatch, --autostart or --version"},
    Case{{"--profile", ""}, Kind::Invalid,
         "a profile's name is 1 to 40 characters of UTF-8 without control characters"},
    Case{{"--profile", "a\tb"}, Kind::Invalid,
         "a profile's name is 1 to 40 characters of UTF-8 without control characters"},
    Case{{"--profile-add", "\xFF"}, Kind::Invalid,
         "a profile's name is 1 to 40 characters of UTF-8 without control characters"},
    Case{{"--profiles", "Game"}, Kind::Invalid, "unexpected argument 'Game'"},
    Case{{"--profile-match", "Game"}, Kind::Invalid,
         "--profile-match needs a profile and a rule: app=..., exe=... or title=..."},
    Case{{"--profile-match", "Game", "--status"}, Kind::Invalid,
         "--profile-match needs a profile and a rule: app=..., exe=... or title=..."},
    Case{{"--profile-unmatch", "Game", "window=steam"}, Kind::Invalid,
         "a rule is app=<app id or window class>, exe=<program> or title=<pattern>"},
    Case{{"--profile-match", "Game", "app="}, Kind::Invalid,
         "a rule is app=<app id or window class>, exe=<program> or title=<pattern>"},
    Case{{"--quit=now"}, Kind::Invalid, "--quit takes no value"},
    Case{{"--autostart", "yes"}, Kind::Invalid, "--autostart takes on or off, not 'yes'"},
    Case{{"--effects", "1"}, Kind::Invalid, "unknown option '--effects'"},
    Case{{"--status", "now"}, Kind::Invalid, "unexpected argument 'now'"},
    Case{{"--status", "-hid"}, Kind::Invalid, "unexpected argument '-hid'"},
    // A user's word is quoted back short and printable.
    Case{{"--effect", "\x1b[31mred-and-much-longer-than-that"}, Kind::Invalid,
         "--effect takes a whole number, not '?[31mred-and-much-longer...'"}));

}  // namespace
}  // namespace keyloom
