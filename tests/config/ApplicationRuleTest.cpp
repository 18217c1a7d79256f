#include <gtest/gtest.h>

#include <string>

#include "config/ApplicationRule.h"

namespace keyloom {
namespace {

struct MatchCase {
  const char* what;
  ApplicationRule rule;
  FocusedWindow window;
  bool matches;
};
std::ostream& operator<<(std::ostream& out, const MatchCase& c) { return out << c.what; }

class RuleMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RuleMatching, ShouldMatchOnlyWhenEveryPartItHasMatches) {
  EXPECT_EQ(GetParam().rule.Matches(GetParam().window), GetParam().matches);
}

// FocusedWindow: app id, WM_CLASS instance, WM_CLASS class, exe, title.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleMatching,
    ::testing::Values(
        MatchCase{"app: the Wayland app id", {"org.gnome.Nautilus", "", ""}, {"org.gnome.Nautilus", "", "", "", ""}, true},
        MatchCase{"app: the WM_CLASS instance", {"steam_app_730", "", ""}, {"", "steam_app_730", "Steam", "", ""}, true},
        MatchCase{"app: the WM_CLASS class", {"steam", "", ""}, {"", "steam_app_730", "Steam", "", ""}, true},
        MatchCase{"app: letter case aside", {"STEAM_APP_730", "", ""}, {"steam_app_730", "", "", "", ""}, true},
        MatchCase{"app: no part of it", {"steam", "", ""}, {"firefox", "Navigator", "firefox", "steam", "steam"}, false},
        MatchCase{"app: a part is no prefix", {"steam", "", ""}, {"", "steam_app_730", "", "", ""}, false},
        MatchCase{"app: a window that tells nothing", {"steam", "", ""}, {}, false},
        MatchCase{"exe: the file name", {"", "cs2", ""}, {"", "", "", "cs2", ""}, true},
        MatchCase{"exe: a whole path", {"", "cs2", ""}, {"", "", "", "/home/u/.steam/game/bin/cs2", ""}, true},
        MatchCase{"exe: a Windows path with .exe", {"", "cs2", ""}, {"", "", "", "C:\\Games\\CS2.EXE", ""}, true},
        MatchCase{"exe: the rule with .exe", {"", "cs2.exe", ""}, {"", "", "", "cs2", ""}, true},
        MatchCase{"exe: both with .exe", {"", "Cs2.Exe", ""}, {"", "", "", "cs2.exe", ""}, true},
        MatchCase{"exe: a prefix is not the name", {"", "cs", ""}, {"", "", "", "cs2", ""}, false},
        MatchCase{"exe: another extension", {"", "cs2", ""}, {"", "", "", "cs2.exe.bak", ""}, false},
        MatchCase{"exe: the folder is not the name", {"", "bin", ""}, {"", "", "", "/opt/bin/cs2", ""}, false},
        MatchCase{"exe: unknown", {"", "cs2", ""}, {"", "", "", "", ""}, false},
        MatchCase{"title: the whole title", {"", "", "Notepad"}, {"", "", "", "", "notepad"}, true},
        MatchCase{"title: no part of it", {"", "", "Note"}, {"", "", "", "", "Notepad"}, false},
        MatchCase{"title: star inside", {"", "", "*Deathmatch*"}, {"", "", "", "", "CS2 - deathmatch on Dust"}, true},
        MatchCase{"title: question mark", {"", "", "Counter?Strike"}, {"", "", "", "", "Counter-Strike"}, true},
        MatchCase{"title: question mark is one", {"", "", "Counter?Strike"}, {"", "", "", "", "CounterStrike"}, false},
        MatchCase{"title: question mark, a Chinese letter", {"", "", "反?精英"}, {"", "", "", "", "反恐精英"}, true},
        MatchCase{"title: two question marks, one letter", {"", "", "??"}, {"", "", "", "", "中"}, false},
        MatchCase{"title: star alone, empty title", {"", "", "*"}, {"", "", "", "", ""}, true},
        MatchCase{"title: stars, a long way back", {"", "", "a*b*c"}, {"", "", "", "", "abXbYbc"}, true},
        MatchCase{"title: star, the end missing", {"", "", "a*b"}, {"", "", "", "", "abba!"}, false},
        MatchCase{"app and exe, both match", {"steam", "cs2", ""}, {"", "", "Steam", "cs2", ""}, true},
        MatchCase{"app and exe, exe fails", {"steam", "cs2", ""}, {"", "", "Steam", "dota2", ""}, false},
        MatchCase{"all three match", {"steam", "cs2", "*Deathmatch*"}, {"", "", "steam", "cs2", "Deathmatch"}, true},
        MatchCase{"all three, title fails", {"steam", "cs2", "*Deathmatch*"}, {"", "", "steam", "cs2", "Casual"}, false},
        MatchCase{"a rule without parts", {"", "", ""}, {"a", "b", "c", "d", "e"}, false}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A pattern of many stars against a long title that nearly fits must still
// be answered at once (a naive matcher tries every way to split the title).
TEST(RuleMatching, ManyStars_ShouldNotTakeLongOverALongTitle) {
  const std::string title(20000, 'a');
  EXPECT_FALSE(TitleFits("*a*a*a*a*a*a*a*a*a*a*b", title));
  EXPECT_TRUE(TitleFits("*a*a*a*a*a*a*a*a*a*a*", title));
}

}  // namespace
}  // namespace keyloom
