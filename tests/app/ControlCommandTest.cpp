#include "app/ControlCommand.h"

#include <gtest/gtest.h>

namespace keyloom {
namespace {

// The running keyloom checks a request line again: a line that a client of
// another version, or anything else on the socket, sends is taken only when
// the panel could make the change.
TEST(ControlCommand, EveryRequestALineCanCarrySurvivesTheTrip) {
  for (const char* line : {"effect 5 brightness=2 speed=0 direction=1", "effect 0", "effect 0 brightness=0",
                           "effect 21 brightness=5", "side 0", "side 11 level=7", "hide", "quit", "status", "raise",
                           "stop-macros", "profiles", "profile Standard", "profile-add Game%20%E4%B8%80",
                           "profile-remove a%2F..%2Fb", "profile-match Game app=steam_app_730",
                           "profile-match Game exe=cs2.exe", "profile-unmatch Game title=%2ADeathmatch%20%3F",
                           "profile %22%25%3D%22"}) {
    const std::optional<ControlCommand> command = ParseControlLine(line);
    ASSERT_TRUE(command) << line;
    EXPECT_EQ(ToLine(*command), line);
  }
}

TEST(ControlCommand, MalformedOrImpossibleLinesAreRefused) {
  for (const char* line :
       {"", " ", "effect", "effect x", "effect 5 brightness", "effect 5 brightness=", "effect 5 brightness=x",
        "effect 5 colour=1", "effect 5 speed=1 speed=1", "effect 22", "effect -1", "effect 0 speed=1",
        "effect 9 direction=0", "effect 5 option=1", "effect 5 brightness=6", "side", "side 12", "side 1 level=8",
        "side 1 brightness=1", "status now", "quit 1", "Effect 5", "show", "effect 2147483648",
        // Profiles: a name or a rule missing, a name that is none, bytes
        // that are no UTF-8, encodings that are not the client's own.
        "profile", "profiles Game", "profile Game extra", "profile %20", "profile %01", "profile %FF",
        "profile Game%2", "profile Game%zz", "profile Game%2f", "profile a b", "profile-match Game",
        "profile-match Game class=steam", "profile-match Game app=", "profile-match Game app", "profile-unmatch Game"}) {
    EXPECT_FALSE(ParseControlLine(line)) << '"' << line << '"';
  }
}

// A name or a rule's value travels whole: blanks, '%', '=', slashes and
// Chinese included.
TEST(ControlCommand, ProfileNamesAndRulesTravelWhole) {
  ControlCommand command;
  command.verb = ControlCommand::Verb::ProfileMatch;
  command.profile = "Game 一 50% a=b/..";
  command.rule.title = "* - Deathmatch ?";
  const std::optional<ControlCommand> back = ParseControlLine(ToLine(command));
  ASSERT_TRUE(back) << ToLine(command);
  EXPECT_EQ(*back, command);
  EXPECT_EQ(ToLine(command).find(' ', std::string("profile-match ").size()), ToLine(command).rfind(' '))
      << "exactly three words: " << ToLine(command);
}

TEST(ControlCommand, DecimalsAreStrict) {
  EXPECT_EQ(ParseDecimal("0"), 0);
  EXPECT_EQ(ParseDecimal("-3"), -3);
  EXPECT_EQ(ParseDecimal("2147483647"), 2147483647);
  for (const char* text : {"", "+1", " 1", "1 ", "1.0", "0x1", "2147483648", "1e2"}) {
    EXPECT_FALSE(ParseDecimal(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace keyloom
