#include <gtest/gtest.h>

#include <map>

#include "actions/AssignmentBuilder.h"
#include "actions/AssignmentFixture.h"
#include "platform/VirtualKeys.h"
#include "support/TestPaths.h"

namespace keyloom {
namespace {

// What the editor left behind, for one row of the table.
struct BuildCase {
  const char* what;
  RecordType type;
  int32_t target;  // group (type 0), skcode (1), media (2) or function (3)
  bool made;
  const wchar_t* targetName;
  std::vector<MacroStep> steps;
};
std::ostream& operator<<(std::ostream& os, const BuildCase& c) { return os << c.what; }

class Building : public testing::TestWithParam<BuildCase> {
 protected:
  Building() {
    library.groups = {MacroGroup{L"Group 0", {{65, StepState::Down, 30, L"A"}, {65, StepState::Up, 10, L"A"}}}};
    library.repeat = 3;
    library.playmode = 1;
    config.functionKeys = {{L"Calculator", L"/usr/bin/calc", L"", 10001}};
    config.combinations = {{L"Copy", {{17, 0}, {67, 5}}}, {L"Empty", {}}};
  }
  MacroLibrary library;
  DeviceConfig config;
};

TEST_P(Building, EachTypeMakesItsRecordOrNoneWithoutItsTarget) {
  const BuildCase& c = GetParam();
  library.type = c.type;
  library.group = library.skcode = library.media = library.function = 0;
  (c.type == RecordType::Macro            ? library.group
   : c.type == RecordType::SingleKey      ? library.skcode
   : c.type == RecordType::ProgramOrMedia ? library.media
                                          : library.function) = c.target;
  // A picture with the main and the keypad's Enter, and Insert only as the
  // extended key it is.
  const PictureKeyLookup picture = [](int32_t id, std::wstring* name) {
    const std::map<int32_t, std::wstring> keys = {
        {vk::B, L"B"}, {vk::Enter, L"Enter"}, {vk::Enter | vk::kExtended, L"Pad Enter"}, {vk::Insert | vk::kExtended, L"Insert"}};
    const auto it = keys.find(id);
    if (it == keys.end()) return false;
    *name = it->second;
    return true;
  };
  const std::optional<KeyRecord> record = BuildAssignment(vk::Insert | vk::kExtended, L"Insert", library, config, picture);
  ASSERT_EQ(record.has_value(), c.made);
  if (!c.made) return;
  EXPECT_EQ(record->code, int32_t{vk::Insert | vk::kExtended});
  EXPECT_EQ(record->type, c.type);
  EXPECT_EQ(record->name, L"Insert");
  EXPECT_EQ(record->group, c.targetName);
  EXPECT_EQ(record->steps, c.steps);
  EXPECT_EQ(record->repeat, c.type == RecordType::Macro ? 3 : 0);
  EXPECT_EQ(record->mode, c.type == RecordType::Macro ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Building, testing::Values(
    BuildCase{"macro", RecordType::Macro, 0, true, L"Group 0", {{65, StepState::Down, 30, L"A"}, {65, StepState::Up, 10, L"A"}}},
    BuildCase{"macro without its group", RecordType::Macro, 1, false, L"", {}},
    BuildCase{"macro with no group selected", RecordType::Macro, -1, false, L"", {}},
    BuildCase{"single key", RecordType::SingleKey, vk::B, true, L"B", {{vk::B, StepState::Down, 0, L""}}},
    BuildCase{"single key not on the picture", RecordType::SingleKey, vk::C, false, L"", {}},
    BuildCase{"single key captured with the extended bit", RecordType::SingleKey, vk::Enter | vk::kExtended, true, L"Pad Enter", {{vk::Enter | vk::kExtended, StepState::Down, 0, L""}}},
    BuildCase{"single key without the bit, on the picture so", RecordType::SingleKey, vk::Enter, true, L"Enter", {{vk::Enter, StepState::Down, 0, L""}}},
    BuildCase{"single key without the bit, on the picture only extended", RecordType::SingleKey, vk::Insert, true, L"Insert", {{vk::Insert | vk::kExtended, StepState::Down, 0, L""}}},
    BuildCase{"single key with the bit, on the picture only without", RecordType::SingleKey, vk::B | vk::kExtended, false, L"", {}},
    BuildCase{"program", RecordType::ProgramOrMedia, 0, true, L"Calculator", {{10001, StepState::Down, 0, L""}}},
    BuildCase{"program past the list", RecordType::ProgramOrMedia, 1, false, L"", {}},
    BuildCase{"combination", RecordType::Combination, 0, true, L"Copy", {{vk::Ctrl, StepState::Up, 1, L""}, {vk::C, StepState::Up, 6, L""}, {vk::Ctrl, StepState::Down, 0, L""}, {vk::C, StepState::Down, 5, L""}}},
    BuildCase{"combination without keys", RecordType::Combination, 1, false, L"", {}},
    BuildCase{"combination past the list", RecordType::Combination, 2, false, L"", {}},
    BuildCase{"unknown type", static_cast<RecordType>(4), 0, false, L"", {}}));

// The shipped config.xml's programs must start: their codes are from 10000
// up, which plays them as launches rather than as virtual keys.
TEST(ShippedConfig, AProgramAssignedFromItIsLaunched) {
  AssignmentFixture f;
  f.config.Load(keyloom::test::SourcePath("config.xml"));
  ASSERT_FALSE(f.config.functionKeys.empty());
  f.library.type = RecordType::ProgramOrMedia;
  f.library.media = 0;
  const std::optional<KeyRecord> record = BuildAssignment(vk::F5, L"F5", f.library, f.config, {});
  ASSERT_TRUE(record.has_value());
  f.Assign(*record);
  EXPECT_EQ(f.Feed("+F5 -F5").swallowed, "+F5 -F5");
  ASSERT_EQ(f.shell.Launches().size(), 1u);
  EXPECT_EQ(f.shell.Launches()[0].path, f.config.functionKeys[0].path);
  EXPECT_EQ(f.Injected(), "");
}

}  // namespace
}  // namespace keyloom
