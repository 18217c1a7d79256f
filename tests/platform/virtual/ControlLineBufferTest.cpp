#include "platform/virtual/ControlLineBuffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace keyloom::platform {
namespace {

// The line splitting on its own: what reaches the commands, and how much is
// held back at most.
struct SplitCase {
  const char* name;
  std::vector<std::string> pieces;  // as read from the pipe
  std::vector<std::string> lines;
  int overlong;
};
std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

class ControlLineBufferSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ControlLineBufferSplits, IntoLinesWithinTheLimit) {
  ControlLineBuffer buffer;
  std::vector<std::string> lines;
  int overlong = 0;
  for (const std::string& piece : GetParam().pieces) {
    buffer.Feed(
        piece, [&](std::string_view line) { lines.emplace_back(line); },
        [&](std::string_view head) {
          ++overlong;
          EXPECT_LE(head.size(), ControlLineBuffer::kReportedHeadBytes);
        });
    EXPECT_LE(buffer.Buffered(), ControlLineBuffer::kMaxLineBytes);
  }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(overlong, GetParam().overlong);
}

const std::string kLongest(ControlLineBuffer::kMaxLineBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Pieces, ControlLineBufferSplits,
    ::testing::Values(
        SplitCase{"SeveralLinesInOneRead", {"plug\nunplug\n\n"}, {"plug", "unplug", ""}, 0},
        SplitCase{"LineAcrossReads", {"fir", "mware 1", ".0\nta"}, {"firmware 1.0"}, 0},
        SplitCase{"LineOfTheLimit", {kLongest + "\n"}, {kLongest}, 0},
        SplitCase{"LineOneByteOver", {kLongest + "y\nplug\n"}, {"plug"}, 1},
        SplitCase{"OverlongAcrossManyReads",
                  {kLongest, kLongest, kLongest, "\nplug\n"},
                  {"plug"},
                  1},
        SplitCase{"EndlessWithoutNewline", std::vector<std::string>(64, std::string(4096, '\0')), {}, 1},
        SplitCase{"TwoOverlongLines", {kLongest + "a\n" + kLongest + "b\nplug\n"}, {"plug"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom::platform
