// The profile in force as the focus moves: a window a rule names brings its
// profile, any other the one chosen by hand; each change is put in force
// once, and only a change.
#include "app/ProfileControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace keyloom {
namespace {

struct Step {
  const char* what;             // "focus <instance>", "focus exe <name>", "choose <name>", "focus nothing"
  const char* active;           // the profile in force after it
};

TEST(ProfileControl, TheFocusedWindowsProfileIsInForceElseTheOneChosenByHand) {
  test::TempDir dir;
  ProfileControl profiles(dir.path().string());
  profiles.Load();
  std::vector<std::string> putInForce;  // the records file of each switch
  profiles.SetSwitch([&putInForce](const ProfileFiles& files) { putInForce.push_back(files.records); });
  ASSERT_EQ(profiles.Add("Game"), "ok");
  ASSERT_EQ(profiles.Add("Work"), "ok");
  ASSERT_EQ(profiles.Match("Game", ApplicationRule{"steam", "", ""}), "ok");
  ASSERT_EQ(profiles.Match("Work", ApplicationRule{"", "code", ""}), "ok");

  const Step steps[] = {
      {"choose Work", "Work"},       {"focus gedit", "Work"},        {"focus steam", "Game"},
      {"focus steam", "Game"},       {"focus gedit", "Work"},        {"focus exe code", "Work"},
      {"choose Standard", "Standard"}, {"focus exe code", "Work"},   {"focus nothing", "Standard"},
      {"focus steam", "Game"},       {"choose game", "Game"},        {"focus gedit", "Game"},
  };
  size_t switches = 0;
  std::string before = profiles.ActiveName();
  for (const Step& step : steps) {
    const std::string what = step.what;
    if (what.rfind("choose ", 0) == 0) {
      EXPECT_EQ(profiles.Choose(what.substr(7)), "ok") << what;
    } else {
      FocusedWindow window;
      if (what.rfind("focus exe ", 0) == 0) window.exe = what.substr(10);
      else if (what != "focus nothing") window.instance = what.substr(6);
      profiles.OnFocus(window);
    }
    EXPECT_EQ(profiles.ActiveName(), step.active) << what;
    if (profiles.ActiveName() != before) ++switches;
    before = profiles.ActiveName();
    EXPECT_EQ(putInForce.size(), switches) << what << ": a switch for each change, and none without";
  }
  // What was in force last is remembered for the next start.
  ProfileControl again(dir.path().string());
  again.Load();
  EXPECT_EQ(again.ActiveName(), "Game");
}

}  // namespace
}  // namespace keyloom
