// A physical key has one fate from its press to its release: what keyloom
// did with the press decides what happens to its auto-repeats and its
// release, whatever changed in between (a click-to-stop macro began to play,
// the keyboard went away, the macro editor opened, another profile came
// into force). And whatever keyloom
// pressed on behalf of a key it lets go again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssignmentFixture.h"
#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

constexpr int32_t kF5 = vk::F5;
constexpr int32_t kF6 = vk::F6;
constexpr uint32_t kCalcCode = 10001;

KeyRecord Record(int32_t code, RecordType type, std::vector<MacroStep> steps, int32_t repeat = 0, int32_t mode = 0) {
  KeyRecord record;
  record.code = code;
  record.type = type;
  record.repeat = repeat;
  record.mode = mode;
  record.steps = std::move(steps);
  return record;
}

// A macro on F5 that stops at the next key release, long enough to be
// playing when that release comes.
const KeyRecord kClickToStopOnF5 = Record(kF5, RecordType::Macro, {Down('A', 1), Up('A', 1), Down('A', 1), Up('A')}, 1, 1);
const KeyRecord kSingleBOnF6 = Record(kF6, RecordType::SingleKey, {Down('B')});
const KeyRecord kVolumeUpOnF6 = Record(kF6, RecordType::ProgramOrMedia, {Down(vk::VolumeUp)});
const KeyRecord kLaunchOnF6 = Record(kF6, RecordType::ProgramOrMedia, {Down(kCalcCode)});
const KeyRecord kCtrlCOnF6 = Record(kF6, RecordType::Combination, {Up(vk::Ctrl, 1), Up(vk::C, 1), Down(vk::Ctrl), Down(vk::C)});
const KeyRecord kSinglePadEnterOnF6 = Record(kF6, RecordType::SingleKey, {Down(vk::Enter | vk::kExtended)});

struct FateCase {
  const char* label;
  std::vector<KeyRecord> records;
  const char* scenario;  // AssignmentFixture::Drive; the queue is played out after it
  const char* swallowed;
  const char* passed;
  const char* injected;  // everything sent, once playback has drained
  int editorEvents = 0;
  int launches = 0;
  std::vector<KeyRecord> other = {};  // the assignments a "switch" brings
};
std::ostream& operator<<(std::ostream& out, const FateCase& c) { return out << c.label; }

class KeyFate : public ::testing::TestWithParam<FateCase> {};

TEST_P(KeyFate, PressDecides_AndNothingIsLeftHeld) {
  const FateCase& c = GetParam();
  AssignmentFixture f;
  CountingEditor editor;
  f.editor = &editor;
  f.config.functionKeys.push_back({L"Calculator", L"/usr/bin/calc", L"", kCalcCode});
  for (const KeyRecord& record : c.records) f.Assign(record);
  std::vector<KeyRecord> other = c.other;
  f.onSwitch = [&f, &other] {
    std::swap(f.records.records, other);
    f.assignments->TakeNewAssignments();
  };

  const platform::ScriptedHookSource::FeedResult result = f.Drive(c.scenario);
  f.PlayAll();
  EXPECT_EQ(result.swallowed, c.swallowed);
  EXPECT_EQ(result.passed, c.passed);
  EXPECT_EQ(f.Injected(), c.injected);
  EXPECT_EQ(editor.events, c.editorEvents);
  EXPECT_EQ(static_cast<int>(f.shell.Launches().size()), c.launches);
  EXPECT_TRUE(f.injector.HeldKeys().empty()) << "held: " << f.injector.HeldKeys().size();
}

INSTANTIATE_TEST_SUITE_P(
    KeyAssignments, KeyFate,
    ::testing::Values(
        // While a click-to-stop macro plays, the release of an assigned key
        // stops it and also finishes that key's own action.
        FateCase{"ClickToStop_SingleKeyRelease_SendsItsTargetUpAndStops", {kClickToStopOnF5, kSingleBOnF6},
                 "+F5 -F5 play +F6 -F6", "+F5 -F5 +F6 -F6", "", "+A +B -B -A -A -A"},
        FateCase{"ClickToStop_ExtendedTargetRelease_SendsItUpExtended", {kClickToStopOnF5, kSinglePadEnterOnF6},
                 "+F5 -F5 play +F6 -F6", "+F5 -F5 +F6 -F6", "", "+A +Enter:x -Enter:x -A -A -A"},
        FateCase{"ClickToStop_MediaKeyRelease_SendsItsKeyUpAndStops", {kClickToStopOnF5, kVolumeUpOnF6},
                 "+F5 -F5 play +F6 -F6", "+F5 -F5 +F6 -F6", "", "+A +VolumeUp -VolumeUp -A -A -A"},
        FateCase{"ClickToStop_LaunchKeyRelease_StopsAndStaysSwallowed", {kClickToStopOnF5, kLaunchOnF6},
                 "+F5 -F5 play +F6 -F6", "+F5 -F5 +F6 -F6", "", "+A -A -A -A", 0, 1},
        FateCase{"ClickToStop_CombinationRelease_StillReleasesItsKeys", {kClickToStopOnF5, kCtrlCOnF6},
                 "+F6 play* +F5 -F5 play -F6", "+F6 +F5 -F5 -F6", "", "+Ctrl +C +A -A -A -A -Ctrl -C"},
        FateCase{"ClickToStop_CombinationPressedDuringPlayback_IsReleasedToo", {kClickToStopOnF5, kCtrlCOnF6},
                 "+F5 -F5 play +F6 play -F6", "+F5 -F5 +F6 -F6", "", "+A -A -A -A -Ctrl -C -Ctrl -C"},
        FateCase{"ClickToStop_MacroKeyAgain_StopsWithoutPlayingAgain", {kClickToStopOnF5},
                 "+F5 -F5 play +F5 -F5", "+F5 -F5 +F5 -F5", "", "+A -A -A -A"},
        FateCase{"ClickToStop_ReleaseOfAnUnassignedKey_PassesAndStops", {kClickToStopOnF5},
                 "+F5 -F5 play +C -C", "+F5 -F5", "+C -C", "+A -A -A -A"},
        // The keyboard goes away or comes back between press and release.
        FateCase{"SwallowedPress_ReleaseAfterUnplug_StillSendsTheTargetUp", {kSingleBOnF6}, "+F6 unplug -F6",
                 "+F6 -F6", "", "+B -B"},
        FateCase{"SwallowedPress_RepeatsAfterUnplug_StaySwallowed", {kSingleBOnF6}, "+F6 unplug +F6 +F6 -F6",
                 "+F6 +F6 +F6 -F6", "", "+B +B +B -B"},
        FateCase{"CombinationPress_ReleaseAfterUnplug_ReleasesItsKeys", {kCtrlCOnF6}, "+F6 play* unplug -F6",
                 "+F6 -F6", "", "+Ctrl +C -Ctrl -C"},
        FateCase{"MacroPress_ReleaseAfterUnplug_PlaysTheMacro", {kClickToStopOnF5}, "+F5 unplug -F5", "+F5 -F5",
                 "", "+A -A +A -A"},
        FateCase{"PassedPress_ReleaseAfterPlug_Passes", {kSingleBOnF6}, "unplug +F6 plug -F6", "", "+F6 -F6", ""},
        FateCase{"PassedPress_RepeatsAfterPlug_Pass", {kSingleBOnF6}, "unplug +F6 plug +F6 +F6 -F6", "",
                 "+F6 +F6 +F6 -F6", ""},
        FateCase{"ReleaseWithoutItsPress_Passes", {kSingleBOnF6, kClickToStopOnF5}, "-F6 -F5", "", "-F6 -F5", ""},
        FateCase{"ReleaseWithScanBit200_StillReleasesWhatThePressSent", {kSingleBOnF6}, "+F6 -F6:r", "+F6 -F6:r",
                 "", "+B -B"},
        FateCase{"PressWithScanBit200_SendsNothing_NorDoesItsRelease", {kSingleBOnF6}, "+F6:r -F6", "+F6:r -F6",
                 "", ""},
        FateCase{"ReleaseWithAltDown_OfAPlainPress_IsTheSameKey", {kSingleBOnF6}, "+F6 -F6:s", "+F6 -F6:s", "",
                 "+B -B"},
        FateCase{"ExtendedAndPlainKeys_AreTwoKeys", {Record(vk::Enter, RecordType::SingleKey, {Down('B')})},
                 "+Enter +Enter:x -Enter:x -Enter", "+Enter -Enter", "+Enter:x -Enter:x", "+B -B"},
        // The macro editor opens or closes while a key is held.
        FateCase{"SwallowedPress_EditorOpensBeforeRelease_TargetIsStillReleased", {kSingleBOnF6},
                 "+F6 edit -F6", "+F6 -F6", "", "+B -B"},
        FateCase{"PressTakenByTheEditor_ReleaseAfterItClosed_IsSwallowedWithoutAction", {kSingleBOnF6},
                 "edit +F6 close -F6", "+F6 -F6", "", "", 1},
        FateCase{"PassedPress_ReleaseWhileTheEditorIsOpen_Passes", {}, "+C edit -C", "", "+C -C", ""},
        // Another profile comes into force while a key is held: the key's
        // repeats and release keep the old fate, its next press takes the new.
        FateCase{"Switch_HeldSingleKey_RepeatsAndReleasesWhatItsPressSent", {kSingleBOnF6},
                 "+F6 switch +F6 -F6 +F6 -F6", "+F6 +F6 -F6 +F6 -F6", "", "+B +B -B +C -C", 0, 0,
                 {Record(kF6, RecordType::SingleKey, {Down('C')})}},
        FateCase{"Switch_HeldPassedKey_StaysPassedUntilReleased", {}, "+F6 switch +F6 -F6 +F6 -F6", "+F6 -F6",
                 "+F6 +F6 -F6", "+B -B", 0, 0, {kSingleBOnF6}},
        FateCase{"Switch_HeldCombination_ReleasesItsKeys", {kCtrlCOnF6}, "+F6 play* switch -F6", "+F6 -F6", "",
                 "+Ctrl +C -Ctrl -C", 0, 0, {}},
        FateCase{"Switch_PlayingMacro_StopsAndLetsGoOfItsKeys", {kClickToStopOnF5}, "+F5 -F5 play switch +F5 -F5",
                 "+F5 -F5", "+F5 -F5", "+A -A -A -A", 0, 0, {}},
        // A macro still waiting whole is cut short as a click-to-stop release
        // cuts it: its steps become key ups.
        FateCase{"Switch_MacroWaitingWhole_BecomesKeyUps", {kClickToStopOnF5}, "+F5 switch -F5 +F5 -F5",
                 "+F5 -F5", "+F5 -F5", "-A -A -A -A", 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace keyloom
