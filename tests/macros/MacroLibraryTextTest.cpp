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
  config.append_attribute("type").set_value(library.type);
  config.append_attribute("repeat").set_value(library.repeat);
  config.append_attribute("mode").set_value(library.mode);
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
  // value, letters of every UTF-8 length.
  static const wchar_t pool[] = {L'a', L'Z', L' ', L'&', L'<', L'>', L'"', L'\'', L'\t', L'\n', L'\r', L'\x01',
                                 L'\x1f', L'\0', L'\u00fc', L'\u4e2d', L'\U0001F3B9', L';', L'#'};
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
    library.type = number();
    library.repeat = number();
    library.mode = number();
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
        group.steps.push_back({static_cast<uint32_t>(random()), static_cast<uint32_t>(random() % 3),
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
  library.groups.push_back({L"A & <B> \"c\"", {{65, 0, 120, L"A"}, {65, 1, 0, L""}}});
  library.groups.push_back({L"", {}});
  ASSERT_TRUE(library.Save());
  EXPECT_EQ(dir.Read("macro.xml"), ThroughADocument(library));
}

}  // namespace
}  // namespace keyloom
