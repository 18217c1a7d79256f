// A switch to another profile over real files: the assignments and the
// lighting come from the profile's folder, later changes are saved there,
// and the default profile's files stay as they were.
#include <gtest/gtest.h>

#include "AssignmentFixture.h"
#include "actions/ProfileSwitch.h"
#include "platform/VirtualKeys.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

constexpr const char* kDefaultRecords =
    "<?xml version=\"1.0\"?>\n<record code=\"116\" type=\"1\" repeat=\"0\" name=\"\" group=\"\" mode=\"0\">"
    "<item code=\"66\" state=\"0\" delay=\"0\" name=\"\"/></record>\n";

class ProfileSwitchTest : public testing::Test {
 protected:
  ProfileSwitchTest() {
    dir_.Write("record.xml", kDefaultRecords);
    f_.records.Load(dir_.File("record.xml"));
    effects_.Load(dir_.File("ledeffect.xml"));
    side_.Load(dir_.File("sidemodel.xml"));
  }

  ProfileFiles Folder(const std::string& folder) {
    return {dir_.File(folder + "/record.xml"), dir_.File(folder + "/ledeffect.xml"),
            dir_.File(folder + "/sidemodel.xml")};
  }
  ProfileFiles Default() { return {dir_.File("record.xml"), dir_.File("ledeffect.xml"), dir_.File("sidemodel.xml")}; }

  keyloom::test::TempDir dir_;
  AssignmentFixture f_;
  LightingEffectSettings effects_;
  SideLightSettings side_;
  ProfileSwitch switch_{{f_.records, effects_, side_}, *f_.assignments};
};

TEST_F(ProfileSwitchTest, TheProfilesAssignmentsActAndItsChangesAreSavedInItsFolder) {
  std::filesystem::create_directories(dir_.path() / "profiles" / "1");
  // F5 sends B in the default profile, C in profile 1.
  dir_.Write("profiles/1/record.xml",
             "<?xml version=\"1.0\"?>\n<record code=\"116\" type=\"1\" repeat=\"0\" name=\"\" group=\"\" mode=\"0\">"
             "<item code=\"67\" state=\"0\" delay=\"0\" name=\"\"/></record>\n");
  f_.Drive("+F5 -F5");
  switch_.Switch(Folder("profiles/1"));
  f_.Drive("+F5 -F5");
  EXPECT_EQ(f_.Injected(), "+B -B +C -C");

  // Its lighting: a profile without lighting files starts from the factory
  // lighting, saved in its folder; a change goes there too.
  EXPECT_EQ(effects_.GetCurrent(), LedEffectFormat::kDefaultCurrent);
  ASSERT_TRUE(effects_.SetCurrent(3));
  EXPECT_NE(dir_.Read("profiles/1/ledeffect.xml").find("sel=\"3\""), std::string::npos)
      << dir_.Read("profiles/1/ledeffect.xml");
  f_.records.records.clear();
  ASSERT_TRUE(f_.records.Save());
  EXPECT_EQ(dir_.Read("profiles/1/record.xml"), "<?xml version=\"1.0\"?>\n");
  // The default profile's files are as they were.
  EXPECT_EQ(dir_.Read("record.xml"), kDefaultRecords);
  EXPECT_EQ(dir_.Read("ledeffect.xml").find("sel=\"3\""), std::string::npos);

  // And back: the default profile's assignment acts again.
  switch_.Switch(Default());
  f_.Drive("+F5 -F5");
  EXPECT_EQ(f_.Injected(), "+B -B +C -C +B -B");
}

TEST_F(ProfileSwitchTest, AProfileWithoutRecordsOrWithDamagedOnesHasNoAssignments) {
  std::filesystem::create_directories(dir_.path() / "profiles" / "2");
  dir_.Write("profiles/2/record.xml", "<record code=");
  for (const char* folder : {"profiles/1", "profiles/2"}) {
    switch_.Switch(Folder(folder));
    const auto result = f_.Drive("+F5 -F5");
    EXPECT_EQ(result.passed, "+F5 -F5") << folder;
    EXPECT_EQ(f_.Injected(), "") << folder;
  }
  // The damaged file is left as it was.
  EXPECT_EQ(dir_.Read("profiles/2/record.xml"), "<record code=");
}

}  // namespace
}  // namespace keyloom
