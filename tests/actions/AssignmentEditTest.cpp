#include <gtest/gtest.h>

#include <filesystem>

#include "actions/AssignmentEdit.h"
#include "support/TempDir.h"
#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

constexpr int32_t kKeyF5 = vk::F5;
constexpr int32_t kKeyF6 = vk::F6;

// The user's files in a folder of their own: F6 plays a macro already; the
// editor left group `group` selected on its macro page.
class AssignmentEditTest : public ::testing::Test {
 protected:
  AssignmentEditTest() {
    dir.Write("record.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root/>\n");
    records.Load(dir.File("record.xml"));
    records.records = {KeyRecord{kKeyF6, RecordType::Macro, 1, 0, L"F6", L"Group 0", {{'B', StepState::Down, 0, L"B"}}}};
    records.Save();
    library.Load(dir.File("macro.xml"));
    library.groups = {MacroGroup{L"Group 0", {{'A', StepState::Down, 30, L"A"}, {'A', StepState::Up, 10, L"A"}}}};
    library.type = RecordType::Macro;
    library.group = 0;
  }
  AssignmentChange Apply(EditorOutcome outcome, int32_t key, const std::wstring& name) {
    return ApplyEditorOutcome(outcome, key, name, library, records, config, [](int32_t, std::wstring*) { return false; });
  }
  bool RecordFileNames(int32_t code) const {
    return dir.Read("record.xml").find("code=\"" + std::to_string(code) + "\"") != std::string::npos;
  }

  test::TempDir dir;
  KeyRecordList records;
  MacroLibrary library;
  DeviceConfig config;
};

TEST_F(AssignmentEditTest, OkAssignsTheMacroToTheKeyAndSavesRecordsAndLibrary) {
  const AssignmentChange change = Apply(EditorOutcome::Ok, kKeyF5, L"F5");
  EXPECT_EQ(change.kind, AssignmentChange::Kind::Assigned);
  ASSERT_TRUE(change.record);
  EXPECT_EQ(change.record->group, L"Group 0");
  EXPECT_TRUE(RecordFileNames(kKeyF5));
  EXPECT_TRUE(RecordFileNames(kKeyF6));
  EXPECT_NE(dir.Read("macro.xml").find("Group 0"), std::string::npos);
}

TEST_F(AssignmentEditTest, OkWithNothingThatWorksKeepsTheKeysAssignmentButSavesTheLibrary) {
  library.group = 7;  // no such group
  const AssignmentChange change = Apply(EditorOutcome::Ok, kKeyF6, L"F6");
  EXPECT_EQ(change.kind, AssignmentChange::Kind::Unchanged);
  ASSERT_EQ(records.records.size(), 1u);
  EXPECT_EQ(records.records[0].steps.at(0).code, static_cast<uint32_t>('B'));
  EXPECT_TRUE(RecordFileNames(kKeyF6));
  EXPECT_TRUE(std::filesystem::exists(dir.File("macro.xml")));
}

TEST_F(AssignmentEditTest, DeleteRemovesTheKeysRecordFromTheFile) {
  const AssignmentChange change = Apply(EditorOutcome::Delete, kKeyF6, L"F6");
  EXPECT_EQ(change.kind, AssignmentChange::Kind::Removed);
  EXPECT_TRUE(records.records.empty());
  EXPECT_FALSE(RecordFileNames(kKeyF6));
}

TEST_F(AssignmentEditTest, CancelChangesAndWritesNothing) {
  const std::string before = dir.Read("record.xml");
  const AssignmentChange change = Apply(EditorOutcome::Cancel, kKeyF6, L"F6");
  EXPECT_EQ(change.kind, AssignmentChange::Kind::Unchanged);
  EXPECT_EQ(dir.Read("record.xml"), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("macro.xml")));
}

}  // namespace
}  // namespace keyloom
