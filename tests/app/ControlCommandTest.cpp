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
                           "stop-macros"}) {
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
        "side 1 brightness=1", "status now", "quit 1", "Effect 5", "show", "effect 2147483648"}) {
    EXPECT_FALSE(ParseControlLine(line)) << '"' << line << '"';
  }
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
