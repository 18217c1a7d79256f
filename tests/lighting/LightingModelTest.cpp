// The rules both lighting files follow, run over each: how the file is
// loaded, what a missing or damaged file turns into, how numbers out of
// range read, and what is saved. What only one file does is tested beside
// its model.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

#include "lighting/EntryPrinters.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Both files carry a "brightness" in each item: the effect's brightness
// 0..5, the side-light mode's level 0..7. The shared rules are checked on it.

struct LedEffect {
  using Model = LightingEffectSettings;
  static constexpr const char* kFile = "ledeffect.xml";
  static std::string FactoryFile() {
    return "<?xml version=\"1.0\"?>\n<effect sel=\"20\">\n" +
           Repeat("\t<item speed=\"1\" brightness=\"5\" deriction=\"0\" selection=\"1\" />\n", 22) + "</effect>\n";
  }
  static EffectEntry Factory(int /*index*/) { return {5, 1, 0, 1}; }
  // A different entry for each index, all of it kept by the file.
  static EffectEntry Varied(int i) {
    return {static_cast<uint8_t>(i % 6), static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i % 2),
            static_cast<uint8_t>(1 + i % 2)};
  }
  static int Brightness(const EffectEntry& e) { return e.brightness; }
  static void SetBrightness(EffectEntry& e, int value) { e.brightness = static_cast<uint8_t>(value); }
  // What the file keeps of an entry.
  static uint32_t Stored(const EffectEntry& e) { return e.Value(); }
};

struct SideModel {
  using Model = SideLightSettings;
  static constexpr const char* kFile = "sidemodel.xml";
  static std::string FactoryFile() {
    return "<?xml version=\"1.0\"?>\n<effect sel=\"0\">\n" + Repeat("\t<item brightness=\"4\" />\n", 3) +
           Repeat("\t<item brightness=\"7\" />\n", 9) + "</effect>\n";
  }
  static SideModeEntry Factory(int index) { return {static_cast<uint8_t>(index < 3 ? 0x40 : 0x70), 0x01}; }
  // A different level for each index, with reserved bits the file does not hold.
  static SideModeEntry Varied(int i) { return {static_cast<uint8_t>(((i % 8) << 4) | 0x0A), 0xC3}; }
  static int Brightness(const SideModeEntry& e) { return e.Level(); }
  static void SetBrightness(SideModeEntry& e, int value) { e.SetLevel(static_cast<uint8_t>(value)); }
  static int Stored(const SideModeEntry& e) { return e.Level(); }
};

template <class File>
class LightingModelTest : public ::testing::Test {
 protected:
  using Model = typename File::Model;
  static constexpr int kCount = Model::kEntryCount;

  // Loads `body` as the whole of the model's file.
  bool LoadText(const std::string& body) { return model.Load(dir.Write(File::kFile, body)); }
  std::string OnDisk() const { return dir.Read(File::kFile); }
  bool HasBackup() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with(std::string(File::kFile) + ".bad-")) return true;
    return false;
  }

  test::TempDir dir;
  Model model;
  const std::string path = dir.File(File::kFile);
};

struct FileName {
  template <class File>
  static std::string GetName(int) {
    return std::is_same_v<File, LedEffect> ? "LedEffect" : "SideModel";
  }
};

using Files = ::testing::Types<LedEffect, SideModel>;
TYPED_TEST_SUITE(LightingModelTest, Files, FileName);

TYPED_TEST(LightingModelTest, MissingFile_ShouldWriteFactoryDefaults_AndReturnFalse) {
  EXPECT_FALSE(this->model.Load(this->path));
  EXPECT_EQ(this->OnDisk(), TypeParam::FactoryFile());
  EXPECT_EQ(this->model.GetCurrent(), TypeParam::Model::kDefaultCurrent);
  for (int i = 0; i < this->kCount; ++i) EXPECT_EQ(*this->model.GetEntry(i), TypeParam::Factory(i)) << i;
  EXPECT_FALSE(this->HasBackup());
}

TYPED_TEST(LightingModelTest, MalformedFile_ShouldBeKeptAsideOnce_ThenReplacedByDefaults) {
  const char* damaged[] = {"<effect sel=\"3\"><item brightness=\"2\"", "<effect sel=\"3\">"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    test::TempDir dir;
    typename TypeParam::Model model;
    *model.GetEntry(0) = TypeParam::Varied(1);
    EXPECT_FALSE(model.Load(dir.Write(TypeParam::kFile, text)));
    EXPECT_EQ(dir.Read(TypeParam::kFile), TypeParam::FactoryFile());
    EXPECT_EQ(model.GetCurrent(), TypeParam::Model::kDefaultCurrent);
    EXPECT_EQ(TypeParam::Stored(*model.GetEntry(0)), TypeParam::Stored(TypeParam::Factory(0)));
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with(std::string(TypeParam::kFile) + ".bad-")) {
        ++backups;
        EXPECT_EQ(dir.Read(entry.path().filename().string()), text);
      }
    }
    EXPECT_EQ(backups, 1);
  }
}

TYPED_TEST(LightingModelTest, WrongRoot_ShouldGiveCurrentZero_KeepEntries_AndNotRewrite) {
  *this->model.GetEntry(0) = TypeParam::Varied(2);
  const std::string text = "<other sel=\"5\"><item brightness=\"1\"/></other>";
  EXPECT_TRUE(this->LoadText(text));
  EXPECT_EQ(this->model.GetCurrent(), 0);
  EXPECT_EQ(*this->model.GetEntry(0), TypeParam::Varied(2));
  EXPECT_EQ(this->OnDisk(), text);
}

TYPED_TEST(LightingModelTest, ShorterFile_ShouldChangeOnlyTheEntriesItLists) {
  for (int i = 0; i < this->kCount; ++i) *this->model.GetEntry(i) = TypeParam::Varied(i + 3);
  EXPECT_TRUE(this->LoadText("<effect sel=\"1\"><item/><item/><item/></effect>"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TypeParam::Brightness(*this->model.GetEntry(i)), 0) << i;
  for (int i = 3; i < this->kCount; ++i) EXPECT_EQ(*this->model.GetEntry(i), TypeParam::Varied(i + 3)) << i;
}

TYPED_TEST(LightingModelTest, LongerFile_ShouldFillAllEntries_AndIgnoreTheRest) {
  const std::string items = Repeat("<item brightness=\"2\"/>", this->kCount + 8);
  EXPECT_TRUE(this->LoadText("<effect sel=\"1\">" + items + "</effect>"));
  for (int i = 0; i < this->kCount; ++i) EXPECT_EQ(TypeParam::Brightness(*this->model.GetEntry(i)), 2) << i;
}

TYPED_TEST(LightingModelTest, TextInsideRoot_ShouldTakeUpOneEntry_ReadLikeAnEmptyItem) {
  EXPECT_TRUE(this->LoadText("<effect sel=\"1\">stray<item brightness=\"2\"/></effect>"));
  typename TypeParam::Model withEmptyItem;
  const std::string emptyItemFirst = "<effect sel=\"1\"><item/><item brightness=\"2\"/></effect>";
  ASSERT_TRUE(withEmptyItem.Load(this->dir.Write("other.xml", emptyItemFirst)));
  EXPECT_EQ(*this->model.GetEntry(0), *withEmptyItem.GetEntry(0));
  EXPECT_EQ(TypeParam::Brightness(*this->model.GetEntry(0)), 0);
  EXPECT_EQ(TypeParam::Brightness(*this->model.GetEntry(1)), 2);
}

// How "sel" reads into the current index, for a model of `count` entries.
TYPED_TEST(LightingModelTest, Sel_ShouldGiveTheCurrentIndex_AndZeroWhenOutOfRange) {
  const int count = this->kCount;
  const struct {
    std::string document;
    int32_t expected;
  } cases[] = {
      {"<effect sel=\"" + std::to_string(count - 1) + "\"/>", count - 1},  // in range: kept
      {"<effect sel=\"" + std::to_string(count) + "\"/>", count},          // the count itself is accepted
      {"<effect sel=\"" + std::to_string(count + 1) + "\"/>", 0},
      {R"(<effect sel="-1"/>)", 0},
      {R"(<effect/>)", 0},
      {R"(<EFFECT SEL="9"/>)", 9},  // names in any case
      {R"(<Effect Sel="6"/>)", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    typename TypeParam::Model model;
    ASSERT_TRUE(model.Load(this->dir.Write(TypeParam::kFile, c.document)));
    EXPECT_EQ(model.GetCurrent(), c.expected);
  }
}

TYPED_TEST(LightingModelTest, SelEqualToTheCount_ShouldNameNoEntry) {
  ASSERT_TRUE(this->LoadText("<effect sel=\"" + std::to_string(this->kCount) + "\"/>"));
  EXPECT_EQ(this->model.GetEntry(-1), nullptr);
}

TYPED_TEST(LightingModelTest, SetCurrent_ShouldSaveTheIndexAtOnce) {
  this->model.Load(this->path);
  EXPECT_TRUE(this->model.SetCurrent(5));
  typename TypeParam::Model reread;
  EXPECT_TRUE(reread.Load(this->path));
  EXPECT_EQ(reread.GetCurrent(), 5);
  EXPECT_NE(this->OnDisk().find("<effect sel=\"5\">"), std::string::npos);
}

TYPED_TEST(LightingModelTest, SaveAndLoad_ShouldKeepEveryStoredField_AndTheCurrentIndex) {
  this->model.Load(this->path);
  for (int i = 0; i < this->kCount; ++i) *this->model.GetEntry(i) = TypeParam::Varied(i);
  EXPECT_TRUE(this->model.SetCurrent(this->kCount - 1));
  typename TypeParam::Model reread;
  EXPECT_TRUE(reread.Load(this->path));
  EXPECT_EQ(reread.GetCurrent(), this->kCount - 1);
  for (int i = 0; i < this->kCount; ++i)
    EXPECT_EQ(TypeParam::Stored(*reread.GetEntry(i)), TypeParam::Stored(TypeParam::Varied(i))) << i;
}

TYPED_TEST(LightingModelTest, ResetDefaults_ShouldRestoreAndSave) {
  this->model.Load(this->path);
  TypeParam::SetBrightness(*this->model.GetEntry(4), 0);
  this->model.SetCurrent(3);
  EXPECT_TRUE(this->model.ResetDefaults());
  EXPECT_EQ(this->model.GetCurrent(), TypeParam::Model::kDefaultCurrent);
  EXPECT_EQ(*this->model.GetEntry(4), TypeParam::Factory(4));
  EXPECT_EQ(this->OnDisk(), TypeParam::FactoryFile());
}

TYPED_TEST(LightingModelTest, GetEntry_ShouldResolveMinusOneToCurrent_AndRejectOthersOutOfRange) {
  this->model.Load(this->path);
  this->model.SetCurrent(7);
  EXPECT_EQ(this->model.GetEntry(-1), this->model.GetEntry(7));
  EXPECT_NE(this->model.GetEntry(this->kCount - 1), nullptr);
  EXPECT_EQ(this->model.GetEntry(this->kCount), nullptr);
  EXPECT_EQ(this->model.GetEntry(-2), nullptr);
}

TYPED_TEST(LightingModelTest, EmptyPath_ShouldDoNothing) {
  EXPECT_FALSE(this->model.Load(""));
  EXPECT_EQ(this->model.Path(), "");
  EXPECT_FALSE(this->model.Save());
  EXPECT_TRUE(std::filesystem::is_empty(this->dir.path()));
}

}  // namespace
}  // namespace keyloom
