// Every key of the shipped keyboard picture as the target of a single-key
// assignment: the key id the editor captures (0x100 for an extended key)
// becomes a record, goes through record.xml and back, and pressing the
// assigned key sends exactly that key, extended flag included, down and up.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "AssignmentFixture.h"
#include "actions/AssignmentBuilder.h"
#include "support/TempDir.h"
#include "platform/VirtualKeys.h"
#include "support/TestPaths.h"

namespace keyloom {
namespace {

constexpr int32_t kF5 = vk::F5;

struct PictureKey {
  int32_t id;
  std::wstring name;
};

std::vector<PictureKey> ShippedPictureKeys() {
  pugi::xml_document doc;
  std::vector<PictureKey> keys;
  if (!doc.load_file(keyloom::test::SourcePath("uires/keyboard/keyboard.xml").c_str())) return keys;
  for (const pugi::xml_node key : doc.child("positions").children("key")) {
    keys.push_back({key.attribute("id").as_int(), pugi::as_wide(key.attribute("name").value())});
  }
  return keys;
}

// What the key-traffic notation writes for a key id sent as a key.
std::string SentAs(int32_t id) {
  return platform::KeyTrafficName(static_cast<uint32_t>(id) & 0xFF) + ((id & vk::kExtended) ? ":x" : "");
}

TEST(PictureKeyTarget, EveryKeyOfTheShippedPicture_IsSentAsItself) {
  const std::vector<PictureKey> keys = ShippedPictureKeys();
  ASSERT_EQ(keys.size(), 104u);
  int extended = 0;
  for (const PictureKey& key : keys) {
    SCOPED_TRACE(testing::Message() << "key id 0x" << std::hex << key.id);
    extended += (key.id & vk::kExtended) ? 1 : 0;
    test::TempDir dir;
    AssignmentFixture f;
    // What the editor leaves behind when this key was captured on its
    // single-key page.
    f.library.type = RecordType::SingleKey;
    f.library.skcode = key.id;
    const PictureKeyLookup picture = [&keys](int32_t id, std::wstring* name) {
      for (const PictureKey& k : keys) {
        if (k.id != id) continue;
        *name = k.name;
        return true;
      }
      return false;
    };
    const std::optional<KeyRecord> record = BuildAssignment(kF5, L"F5", f.library, f.config, picture);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->group, key.name);

    // Through record.xml: the step keeps the full id as a number.
    KeyRecordList saved;
    saved.Load(dir.File("record.xml"));
    saved.AddOrReplace(*record);
    ASSERT_TRUE(saved.Save());
    EXPECT_NE(dir.Read("record.xml").find("<item code=\"" + std::to_string(key.id) + "\" state=\"0\""),
              std::string::npos);
    ASSERT_TRUE(f.records.Load(dir.File("record.xml")));

    EXPECT_EQ(f.Feed("+F5 -F5").swallowed, "+F5 -F5");
    EXPECT_EQ(f.Injected(), "+" + SentAs(key.id) + " -" + SentAs(key.id));
    const std::vector<platform::InjectedEvent> sent = f.injector.Events();
    ASSERT_EQ(sent.size(), 2u);
    for (const platform::InjectedEvent& event : sent) {
      EXPECT_EQ(event.vk, key.id & 0xFF);
      EXPECT_EQ((event.flags & platform::kKeyEventFExtendedKey) != 0, (key.id & vk::kExtended) != 0);
      EXPECT_EQ(event.scan, platform::TestScanCode(key.id & 0xFF));
    }
    EXPECT_TRUE(f.injector.HeldKeys().empty());
  }
  // The arrows, the navigation block, Print Screen, Num Lock, the keypad's
  // divide and Enter, the right Ctrl and Alt, the Windows and menu keys.
  EXPECT_EQ(extended, 19);
}

// A record.xml written before key ids carried the extended bit into
// single-key steps plays as it always did: the plain key, no extended flag.
TEST(PictureKeyTarget, OldRecordFileWithPlainCodes_SendsThePlainKeys) {
  test::TempDir dir;
  AssignmentFixture f;
  ASSERT_TRUE(
      f.records.Load(dir.Write("record.xml",
                               "<?xml version=\"1.0\"?>\n"
                               "<record code=\"116\" type=\"1\" repeat=\"0\" name=\"F5\" group=\"Enter\" mode=\"0\">\n"
                               "\t<item code=\"13\" state=\"0\" delay=\"0\" name=\"\" />\n"
                               "</record>\n"
                               "<record code=\"117\" type=\"1\" repeat=\"0\" name=\"F6\" group=\"Insert\" mode=\"0\">\n"
                               "\t<item code=\"45\" state=\"0\" delay=\"0\" name=\"\" />\n"
                               "</record>\n")));
  EXPECT_EQ(f.Feed("+F5 -F5 +F6 -F6").swallowed, "+F5 -F5 +F6 -F6");
  EXPECT_EQ(f.Injected(), "+Enter -Enter +Insert -Insert");
  EXPECT_TRUE(f.injector.HeldKeys().empty());
}

}  // namespace
}  // namespace keyloom
