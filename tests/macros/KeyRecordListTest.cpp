#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "macros/KeyRecordList.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

KeyRecord Record(int32_t code, const std::wstring& group) {
  KeyRecord r;
  r.code = code;
  r.repeat = 1;  // a macro plays at least once
  r.group = group;
  return r;
}

class KeyRecordListTest : public ::testing::Test {
 protected:
  bool LoadText(const std::string& body) { return list.Load(dir.Write("record.xml", body)); }
  std::vector<std::wstring> Groups() const {
    std::vector<std::wstring> groups;
    for (const KeyRecord& r : list.records) groups.push_back(r.group);
    return groups;
  }

  test::TempDir dir;
  KeyRecordList list;
  const std::string path = dir.File("record.xml");
};

TEST_F(KeyRecordListTest, Save_ShouldWriteTheExactFileLayout) {
  list.Load(path);
  KeyRecord macro{269, RecordType::Macro, 2, 1, L"Enter", L"Group 0", {{65, StepState::Down, 15, L"A"}, {65, StepState::Up, 0, L""}}};
  list.records = {macro, {-1, RecordType::SingleKey, 0, 0, L"F1", L"", {}}};
  EXPECT_TRUE(list.Save());
  EXPECT_EQ(dir.Read("record.xml"),
            "<?xml version=\"1.0\"?>\n"
            "<record code=\"269\" type=\"0\" repeat=\"2\" name=\"Enter\" group=\"Group 0\" mode=\"1\">\n"
            "\t<item code=\"65\" state=\"0\" delay=\"15\" name=\"A\" />\n"
            "\t<item code=\"65\" state=\"1\" delay=\"0\" name=\"\" />\n"
            "</record>\n"
            "<record code=\"-1\" type=\"1\" repeat=\"0\" name=\"F1\" group=\"\" mode=\"0\" />\n");
}

TEST_F(KeyRecordListTest, EmptyList_ShouldSaveTheDeclarationOnly_AndLoadBackAsEmpty) {
  list.Load(path);
  EXPECT_TRUE(list.Save());
  EXPECT_EQ(dir.Read("record.xml"), "<?xml version=\"1.0\"?>\n");
  KeyRecordList reread;
  reread.records = {Record(1, L"stale")};
  EXPECT_TRUE(reread.Load(path));
  EXPECT_TRUE(reread.records.empty());
}

TEST_F(KeyRecordListTest, SaveAndLoad_ShouldKeepEveryField_NegativesIncluded) {
  list.Load(path);
    // Numbers no type or state has are written as they are.
  list.records = {{269, RecordType::Macro, 5, 1, L"回车", L"Group 3",
                   {{17, StepState::Up, 1, L""}, {4294967295u, static_cast<StepState>(7), 99, L"Ctrl"}}},
                  {-2147483647 - 1, static_cast<RecordType>(-1), -5, -9, L"", L"x\"y", {}}};
  ASSERT_TRUE(list.Save());
  KeyRecordList reread;
  ASSERT_TRUE(reread.Load(path));
  EXPECT_EQ(reread.records, list.records);
}

TEST_F(KeyRecordListTest, Load_ShouldTakeEveryTopLevelElement_WithMissingValuesEmpty) {
  EXPECT_TRUE(LoadText(R"(<?xml version="1.0"?>
<record code="269" TYPE="3" Name="Enter"><item code="13" state="1" delay="-1"/></record>
<other code="-1"/>)"));
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0], (KeyRecord{269, RecordType::Combination, 0, 0, L"Enter", L"", {{13, StepState::Up, 0, L""}}})) << "a delay of -1 is none";
  EXPECT_EQ(list.records[1], (KeyRecord{-1, RecordType::Macro, 1, 0, L"", L"", {}})) << "a macro without a repeat plays once";
}

TEST_F(KeyRecordListTest, MalformedFile_ShouldFail_AndLeaveTheRecords) {
  list.records = {Record(5, L"kept")};
  EXPECT_FALSE(LoadText("<record code=\"1\">"));
  EXPECT_EQ(Groups(), std::vector<std::wstring>{L"kept"});
}

TEST_F(KeyRecordListTest, BlankFile_ShouldCountAsMalformed) {
  list.records = {Record(5, L"kept")};
  EXPECT_FALSE(LoadText(""));
  EXPECT_EQ(list.records.size(), 1u);
}

TEST_F(KeyRecordListTest, DuplicateCodes_ShouldAllLoad_AndAddOrReplaceOverwritesTheFirstInPlace) {
  ASSERT_TRUE(LoadText(R"(<record code="7" group="a"/><record code="8" group="b"/><record code="7" group="c"/>)"));
  const std::string before = dir.Read("record.xml");
  list.AddOrReplace(Record(7, L"new"));
  EXPECT_EQ(Groups(), (std::vector<std::wstring>{L"new", L"b", L"c"}));
  EXPECT_EQ(dir.Read("record.xml"), before) << "a replacement is saved by the caller";
}

TEST_F(KeyRecordListTest, AddOrReplace_ShouldAppendANewCode_AndSave) {
  list.Load(path);
  list.AddOrReplace(Record(9, L"first"));
  list.AddOrReplace(Record(10, L"second"));
  EXPECT_EQ(Groups(), (std::vector<std::wstring>{L"first", L"second"}));
  KeyRecordList reread;
  ASSERT_TRUE(reread.Load(path));
  EXPECT_EQ(reread.records, list.records);
}

TEST_F(KeyRecordListTest, Remove_ShouldTakeTheFirstMatchOnly_AndNotSave) {
  list.Load(path);
  list.records = {Record(7, L"a"), Record(8, L"b"), Record(7, L"c")};
  EXPECT_TRUE(list.Remove(7));
  EXPECT_EQ(Groups(), (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_FALSE(list.Remove(42));
  EXPECT_EQ(list.records.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(KeyRecordListTest, EmptyPath_ShouldDoNothing) {
  list.records = {Record(1, L"kept")};
  EXPECT_FALSE(list.Load(""));
  EXPECT_EQ(list.records.size(), 1u);
  EXPECT_FALSE(list.Save());
}

struct RecordBoundCase {
  const char* record;  // one "record" element
  int32_t repeat;
  std::vector<uint32_t> delays;
};

class KeyRecordBounds : public KeyRecordListTest, public testing::WithParamInterface<RecordBoundCase> {};

TEST_P(KeyRecordBounds, Load_ShouldHoldMacroRepeatsAndDelaysWithinBounds_AndLeaveTheFileAsItIs) {
  const std::string text = std::string("<?xml version=\"1.0\"?>\n") + GetParam().record + "\n";
  ASSERT_TRUE(LoadText(text));
  ASSERT_EQ(list.records.size(), 1u);
  EXPECT_EQ(list.records[0].repeat, GetParam().repeat);
  std::vector<uint32_t> delays;
  for (const MacroStep& step : list.records[0].steps) delays.push_back(step.delay);
  EXPECT_EQ(delays, GetParam().delays);
  EXPECT_EQ(dir.Read("record.xml"), text) << "loading writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, KeyRecordBounds, testing::Values(
    RecordBoundCase{R"(<record code="116" type="0" repeat="0" name="F5" group="g" mode="0"><item code="65" state="0" delay="-1" name="A" /></record>)", 1, {0}},
    RecordBoundCase{R"(<record code="116" type="0" repeat="-3" name="F5" group="g" mode="0"><item code="65" state="0" delay="99999999" name="A" /></record>)", 1, {600000}},
    RecordBoundCase{R"(<record code="116" type="0" repeat="70000" name="F5" group="g" mode="0"><item code="65" state="0" delay="600000" name="A" /></record>)", 65535, {600000}},
    RecordBoundCase{R"(<record code="116" type="0" repeat="3" name="F5" group="g" mode="0"><item code="65" state="0" delay="40" name="A" /></record>)", 3, {40}},
    // The other kinds play once whatever their repeat: theirs stays 0.
    RecordBoundCase{R"(<record code="116" type="1" repeat="0" name="F5" group="A" mode="0"><item code="65" state="0" delay="0" name="" /></record>)", 0, {0}},
    RecordBoundCase{R"(<record code="116" type="3" repeat="0" name="F5" group="Copy" mode="0"><item code="17" state="1" delay="1" name="" /></record>)", 0, {1}}));

}  // namespace
}  // namespace keyloom
