// macro.xml is written straight from the groups, without a document: the
// bytes must be those the document writer gave for the same library.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/ModelFile.h"
#include "config/XmlLookup.h"
#include "macros/MacroLibrary.h"
#include "macros/StepXml.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

// The library as a document, saved by the document writer: how macro.xml
// was always written.
std::string ThroughADocument(const MacroLibrary& library) {
  pugi::xml_document doc;
  pugi::xml_node config = doc.append_child("config");
  config.append_attribute("type").set_value(static_cast<int32_t>(library.type));
  config.append_attribute("repeat").set_value(library.repeat);
  config.append_attribute("mode").set_value(static_cast<int32_t>(library.mode));
  config.append_attribute("delay").set_value(library.delay);
  config.append_attribute("media").set_value(library.media);
  config.append_attribute("function").set_value(library.function);
  config.append_attribute("group").set_value(library.group);
  config.append_attribute("skcode").set_value(library.skcode);
  config.append_attribute("playmode").set_value(library.playmode);
  pugi::xml_node macro = doc.append_child("macro");
  for (const MacroGroup& each : library.groups) {
    pugi::xml_node node = macro.append_child("group");
    node.append_attribute("name").set_value(Narrow(each.name).c_str());
    WriteSteps(node, each.steps);
  }
  return SerializeModelDocument(doc);
}

std::wstring AnyName(std::mt19937& random) {
  // Letters that need escaping, control characters, a NUL that ends the
  // value, letters of every UTF-8 length (the last one a surrogate pair
  // where wchar_t is 16 bits wide).
  static const std::wstring pool[] = {L"a", L"Z", L" ", L"&", L"<", L">", L"\"", L"'", L"\t", L"\n", L"\r",
                                      L"\x01", L"\x1f", std::wstring(1, L'\0'), L"\u00fc", L"\u4e2d",
                                      L"\U0001F3B9", L";", L"#"};
  std::wstring name;
  const int length = static_cast<int>(random() % 8);
  for (int i = 0; i < length; ++i) name += pool[random() % std::size(pool)];
  return name;
}

TEST(MacroLibraryText, IsByteForByteWhatTheDocumentWriterWrites_ForAnyLibrary) {
  std::mt19937 random(1213);
  for (int round = 0; round < 400; ++round) {
    MacroLibrary library;
    const auto number = [&random] {
      static const int32_t edges[] = {0, 1, -1, 10, 65535, 600000, INT32_MIN, INT32_MAX};
      return edges[random() % std::size(edges)];
    };
    library.type = static_cast<RecordType>(number());
    library.repeat = number();
    library.mode = static_cast<DelayMode>(number());
    library.delay = number();
    library.media = number();
    library.function = number();
    library.group = number();
    library.skcode = number();
    library.playmode = number();
    const int groups = static_cast<int>(random() % 4);
    for (int g = 0; g < groups; ++g) {
      MacroGroup group{AnyName(random), {}};
      const int steps = static_cast<int>(random() % 4);
      for (int s = 0; s < steps; ++s)
        group.steps.push_back({static_cast<uint32_t>(random()), static_cast<StepState>(random() % 3),
                               static_cast<uint32_t>(random() % 600001), AnyName(random)});
      library.groups.push_back(group);
    }
    ASSERT_EQ(SerializeMacroLibrary(library), ThroughADocument(library)) << "round " << round;
  }
}

TEST(MacroLibraryText, SaveWritesThatText) {
  test::TempDir dir;
  MacroLibrary library;
  library.Load(dir.File("macro.xml"));
  library.groups.push_back({L"A & <B> \"c\"", {{65, StepState::Down, 120, L"A"}, {65, StepState::Up, 0, L""}}});
  library.groups.push_back({L"", {}});
  ASSERT_TRUE(library.Save());
  EXPECT_EQ(dir.Read("macro.xml"), ThroughADocument(library));
}

// A large library is read group by group; whatever the file holds, that
// must read exactly as the whole document does. Each file below is read
// with every group a piece of its own and as one document.
TEST(MacroLibraryText, ReadGroupByGroup_IsReadAsTheWholeDocumentIs) {
  const std::string config = "<config type=\"1\" repeat=\"3\" group=\"-1\" />\n";
  const std::string files[] = {
      "<?xml version=\"1.0\"?>\n" + config +
          "<macro>\n\t<group name=\"a\">\n\t\t<item code=\"65\" state=\"0\" delay=\"1\" name=\"A\" />\n\t</group>\n"
          "\t<group name=\"b\" />\n</macro>\n",
      // Text, comments, CDATA, entities and '>' inside values and text.
      config + "<MACRO>text first<!-- <group name=\"hidden\"/> --><group name=\"x &amp; y > z\"><i code='66'/>"
               "<i name=\"q>\"/></group><![CDATA[<group>]]>tail &lt;text&gt;<?pi <group/> ?><group/></MACRO>",
      // Deeper nesting counts only its first two levels; a second macro is ignored.
      "<macro><group name=\"n\"><item code=\"1\"><deeper code=\"2\"/></item></group></macro><macro><group/></macro>" + config,
      // Line ends inside values and text between groups.
      "<macro>\r\n<group name=\"l1\r\nl2\">\r\n</group>\r\nloose\r\n<group name=\"c\"/></macro>",
      // Damaged ones: whole-document reading decides.
      config + "<macro><group name=\"a\"></item></group></macro>",
      config + "<macro><group name=\"a\"><item/></group>",
      config + "<macro><group name=\"a\"/></macro></extra>",
      "<!DOCTYPE x><macro><group name=\"a\"/></macro>",
      config + "<macro><group name=\"unclosed value/></macro>",
      "<macro><group name=\"a\"/></macro><stranger/>",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Well-formed files are read in pieces (a stranger beside the library
    // too); damaged or unusual ones whole.
    const bool readable = &file - files < 4 || &file == &files[std::size(files) - 1];
    test::TempDir dir;
    const std::string path = dir.Write("macro.xml", file);
    MacroLibrary pieces, whole;
    pieces.SetPieceSize(1);
    whole.SetPieceSize(size_t{1} << 30);
    testing::internal::CaptureStderr();
    const bool piecesLoaded = pieces.Load(path);
    const std::string piecesSaid = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const bool wholeLoaded = whole.Load(path);
    const std::string wholeSaid = testing::internal::GetCapturedStderr();
    EXPECT_EQ(piecesLoaded, wholeLoaded);
    EXPECT_EQ(piecesSaid, wholeSaid);
    EXPECT_EQ(SerializeMacroLibrary(pieces), SerializeMacroLibrary(whole));
    EXPECT_EQ(pieces.LoadedInPieces(), readable) << "well-formed ones in pieces, the others whole";
    EXPECT_FALSE(whole.LoadedInPieces());
  }
}

}  // namespace
}  // namespace keyloom
