// What only sidemodel.xml holds: a level in the high bits of each mode's
// byte 0, beside reserved bits the file never holds. The rules both lighting
// files share are in LightingModelTest.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lighting/EntryPrinters.h"
#include "lighting/SideLightSettings.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

TEST(SideLightSettings, ResetDefaults_ShouldSetLevelsAndFlag_KeepingOtherReservedBits) {
  test::TempDir dir;
  SideLightSettings settings;
  settings.Load(dir.File("sidemodel.xml"));
  *settings.GetEntry(0) = {0x1F, 0xFE};
  *settings.GetEntry(5) = {0x05, 0x00};
  settings.SetCurrent(9);
  EXPECT_TRUE(settings.ResetDefaults());
  EXPECT_EQ(*settings.GetEntry(0), (SideModeEntry{0x4F, 0xF1}));
  EXPECT_EQ(*settings.GetEntry(5), (SideModeEntry{0x75, 0x01}));
  EXPECT_EQ(settings.GetCurrent(), 0);
}

// How "brightness" of an item reads into the level.
struct LevelCase {
  const char* name;
  const char* value;
  int expected;
};
std::ostream& operator<<(std::ostream& out, const LevelCase& c) { return out << c.name; }

class SideLevelReading : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SideLevelReading, ShouldTakeTheLowFourBits_AndDropLevelsAboveSeven) {
  test::TempDir dir;
  SideLightSettings settings;
  *settings.GetEntry(0) = {0x3C, 0x81};
  const std::string attribute = GetParam().value ? std::string("brightness=\"") + GetParam().value + "\"" : "";
  ASSERT_TRUE(settings.Load(dir.Write("sidemodel.xml", "<effect><item " + attribute + "/></effect>")));
  EXPECT_EQ(settings.GetEntry(0)->Level(), GetParam().expected);
  EXPECT_EQ(settings.GetEntry(0)->byte0 & 0x0F, 0x0C) << "reserved bits of byte 0";
  EXPECT_EQ(settings.GetEntry(0)->byte1, 0x81) << "byte 1 is never read from the file";
}

INSTANTIATE_TEST_SUITE_P(Levels, SideLevelReading,
                         ::testing::Values(LevelCase{"Seven_IsKept", "7", 7}, LevelCase{"Eight_ReadsAsZero", "8", 0},
                                           LevelCase{"Fifteen_ReadsAsZero", "15", 0},
                                           LevelCase{"Sixteen_KeepsLowBitsZero", "16", 0},
                                           LevelCase{"TwentyOne_ReadsAsFive", "21", 5},
                                           LevelCase{"MinusThree_ReadsAsZero", "-3", 0},
                                           LevelCase{"Missing_ReadsAsZero", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom
