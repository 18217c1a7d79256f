// What only ledeffect.xml holds: the four fields of each effect and how
// each reads. The rules both lighting files share are in LightingModelTest.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lighting/EntryPrinters.h"
#include "lighting/LightingEffectSettings.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

TEST(EffectEntry, ValueShouldBeLittleEndianWithBrightnessLowest) {
  EXPECT_EQ((EffectEntry{5, 1, 0, 1}).Value(), 0x01000105u);
  EXPECT_EQ(EffectEntry::FromValue(0x02010203u), (EffectEntry{3, 2, 1, 2}));
}

// How one "item" of the file reads into its entry.
struct ItemCase {
  const char* name;
  const char* attributes;
  EffectEntry expected;
};
std::ostream& operator<<(std::ostream& out, const ItemCase& c) { return out << c.name; }

class EffectItemReading : public ::testing::TestWithParam<ItemCase> {};

TEST_P(EffectItemReading, ShouldStoreTheCorrectedBytes) {
  test::TempDir dir;
  LightingEffectSettings settings;
  ASSERT_TRUE(settings.Load(dir.Write("ledeffect.xml", std::string("<effect><item ") + GetParam().attributes + "/></effect>")));
  EXPECT_EQ(*settings.GetEntry(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, EffectItemReading,
    ::testing::Values(
        ItemCase{"ValuesInRange_AreKept", R"(speed="2" brightness="0" deriction="1" selection="2")", {0, 2, 1, 2}},
        ItemCase{"ValuesAboveRange_AreCorrected", R"(speed="7" brightness="9" deriction="4" selection="0")", {5, 1, 0, 1}},
        ItemCase{"NoAttributes_ReadAsZeroWithSelectionOne", "", {0, 0, 0, 1}},
        ItemCase{"ValuesAreTruncatedToTheirLow8Bits", R"(speed="258" brightness="261")", {5, 2, 0, 1}},
        ItemCase{"NegativeValues_WrapAndAreCorrected", R"(speed="-1" brightness="-1" deriction="-1" selection="-1")", {5, 1, 0, 1}},
        ItemCase{"HugeValues_SaturateAndAreCorrected", R"(speed="99999999999" selection="99999999999")", {0, 1, 0, 1}},
        ItemCase{"BlanksSignAndTrailingText_ReadLikeTheCLibrary", R"(speed=" +2x" brightness="3.9" deriction="abc")", {3, 2, 0, 1}},
        ItemCase{"NamesInAnyCase_ReadLikeLowerCase", R"(Speed="2" BRIGHTNESS="4" DeRiction="1" SELECTION="2")", {4, 2, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyloom
