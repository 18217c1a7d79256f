// Data files in other encodings than keyloom's own UTF-8: read in their
// encoding, saved as UTF-8, and the file as it was kept beside the first
// save. A declaration that does not match the bytes never costs a letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "config/DataFileEncoding.h"
#include "macros/KeyRecordList.h"
#include "macros/MacroLibrary.h"
#include "support/TempDir.h"

namespace keyloom {
namespace {

// The text as keyloom writes it: a group and a record named with letters
// beyond ASCII, one of them beyond the Basic Multilingual Plane in UTF-16.
std::string MacroText(const std::string& declaration, const std::string& name) {
  return declaration + "\n<config type=\"0\" repeat=\"1\" mode=\"0\" delay=\"10\" media=\"0\" function=\"0\" group=\"0\" "
                       "skcode=\"0\" playmode=\"0\" />\n<macro>\n\t<group name=\"" + name +
         "\">\n\t\t<item code=\"65\" state=\"0\" delay=\"0\" name=\"" + name + "\" />\n\t</group>\n</macro>\n";
}

std::string Utf16(const std::string& utf8, bool little, bool mark) {
  std::u16string units;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    char32_t c = lead;
    size_t length = 1;
    if (lead >= 0xF0) c = lead & 0x07, length = 4;
    else if (lead >= 0xE0) c = lead & 0x0F, length = 3;
    else if (lead >= 0xC0) c = lead & 0x1F, length = 2;
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  std::string bytes;
  if (mark) units.insert(units.begin(), u'\xFEFF');
  for (const char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

constexpr const char* kPlain = "<?xml version=\"1.0\"?>";
const std::string kGreeting = "Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße" in UTF-8
const std::wstring kGreetingWide = L"Gr\u00FC\u00DFe";

struct EncodingCase {
  const char* name;
  std::function<std::string()> file;  // the bytes on disk
  std::wstring expected;              // the group's name as read
};
std::ostream& operator<<(std::ostream& out, const EncodingCase& c) { return out << c.name; }

class ModelFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ModelFileEncoding, IsReadInItsEncoding_SavedAsUtf8_AndTheOriginalKeptOnce) {
  test::TempDir dir;
  const std::string original = GetParam().file();
  const std::string path = dir.Write("macro.xml", original);
  MacroLibrary library;
  testing::internal::CaptureStderr();
  const bool loaded = library.Load(path);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  ASSERT_EQ(library.GroupCount(), 1);
  EXPECT_EQ(library.groups[0].name, GetParam().expected);
  ASSERT_EQ(library.groups[0].steps.size(), 1u);
  EXPECT_EQ(library.groups[0].steps[0].name, GetParam().expected);

  ASSERT_TRUE(library.Save());
  ASSERT_TRUE(library.Save());
  // What keyloom writes for these groups, as if they had always been UTF-8.
  MacroLibrary same;
  same.groups = library.groups;
  const std::string reference = dir.File("reference.xml");
  same.Load(reference);
  ASSERT_TRUE(same.Save());
  EXPECT_EQ(dir.Read("macro.xml"), dir.Read("reference.xml"));
  EXPECT_TRUE(IsValidUtf8(dir.Read("macro.xml")));

  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("macro.xml.orig-")) kept.push_back(entry.path().filename().string());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(dir.Read(kept[0]), original);

  // Once converted, the file is keyloom's own: the next run keeps nothing more.
  MacroLibrary next;
  testing::internal::CaptureStderr();
  const bool loadedAgain = next.Load(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(loadedAgain);
  EXPECT_EQ(next.groups[0].name, GetParam().expected);
}

const std::string kLatin1Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

INSTANTIATE_TEST_SUITE_P(
    Encodings, ModelFileEncoding,
    ::testing::Values(
        EncodingCase{"Latin1", [] { return MacroText(kLatin1Declaration, "Gr\xFC\xDF" "e"); }, kGreetingWide},
        EncodingCase{"Windows1252",
                     [] { return MacroText("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\x80 5"); },
                     L"\u20AC 5"},
        EncodingCase{"Utf16LittleEndianWithMark",
                     [] { return Utf16(MacroText("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", kGreeting + "\xF0\x9F\x8E\xB9"), true, true); },
                     kGreetingWide + L"\U0001F3B9"},
        EncodingCase{"Utf16BigEndianWithMark",
                     [] { return Utf16(MacroText("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", kGreeting), false, true); },
                     kGreetingWide},
        EncodingCase{"Utf16WithoutMark",
                     [] { return Utf16(MacroText(kPlain, kGreeting), true, false); }, kGreetingWide},
        EncodingCase{"Utf8WithMark", [] { return "\xEF\xBB\xBF" + MacroText(kPlain, kGreeting); }, kGreetingWide},
        // Declarations that lie: the bytes win, and nothing is lost.
        EncodingCase{"DeclaresLatin1ButHoldsUtf8", [] { return MacroText(kLatin1Declaration, kGreeting); },
                     kGreetingWide},
        EncodingCase{"DeclaresUtf8ButHoldsLatin1",
                     [] { return MacroText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Gr\xFC\xDF" "e"); },
                     kGreetingWide},
        EncodingCase{"NoDeclarationButLatin1Bytes", [] { return MacroText(kPlain, "Gr\xFC\xDF" "e"); }, kGreetingWide},
        EncodingCase{"DeclaresAnEncodingKeyloomDoesNotKnow",
                     [] { return MacroText("<?xml version=\"1.0\" encoding=\"x-unknown\"?>", "Gr\xFC\xDF" "e"); },
                     kGreetingWide}),
    [](const auto& info) { return std::string(info.param.name); });

// The key records take the same road.
TEST(ModelFileEncodingRecords, Latin1RecordsAreReadAndKept) {
  test::TempDir dir;
  const std::string original =
      kLatin1Declaration + "\n<record code=\"112\" type=\"1\" repeat=\"0\" name=\"F1\" group=\"S\xFC\xDF\" mode=\"0\" />\n";
  const std::string path = dir.Write("record.xml", original);
  KeyRecordList records;
  testing::internal::CaptureStderr();
  const bool loaded = records.Load(path);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(records.records.size(), 1u);
  EXPECT_EQ(records.records[0].group, L"S\u00FC\u00DF");
  ASSERT_TRUE(records.Save());
  EXPECT_NE(dir.Read("record.xml").find("group=\"S\xC3\xBC\xC3\x9F\""), std::string::npos) << dir.Read("record.xml");
  size_t kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("record.xml.orig-")) {
      ++kept;
      EXPECT_EQ(dir.Read(entry.path().filename().string()), original);
    }
  EXPECT_EQ(kept, 1u);
}

// Whatever letters a UTF-16 file holds, in either byte order, they come
// out as the same UTF-8 text.
TEST(DataFileEncoding, Utf16OfAnyTextReadsBackAsItsUtf8) {
  std::mt19937 random(20261213);
  const char32_t pool[] = {U'a', U'<', U'&', U'\u00E9', U'\u00DF', U'\u20AC', U'\u4E2D', U'\uFFFD', U'\U0001F3B9', U'\U0010FFFF'};
  for (int round = 0; round < 300; ++round) {
    std::string utf8;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      const char32_t c = pool[random() % std::size(pool)];
      if (c < 0x80) utf8 += static_cast<char>(c);
      else if (c < 0x800) utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      else if (c < 0x10000)
        utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
      else
        utf8 += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    for (const bool little : {true, false}) {
      const std::string bytes = Utf16(utf8, little, true);
      const DataFileEncoding encoding = DetectDataFileEncoding(bytes);
      EXPECT_EQ(encoding.kind, little ? DataFileEncoding::Kind::Utf16Le : DataFileEncoding::Kind::Utf16Be);
      EXPECT_EQ(DataFileTextAsUtf8(bytes, encoding), utf8);
    }
  }
}

// Plain UTF-8 and plain ASCII are keyloom's own: nothing to convert or keep.
TEST(DataFileEncoding, Utf8AndAsciiNeedNoConversion) {
  EXPECT_FALSE(DetectDataFileEncoding(kPlain + std::string("<a n=\"") + kGreeting + "\"/>").Converts());
  EXPECT_FALSE(DetectDataFileEncoding(kLatin1Declaration + "<a/>").Converts()) << "ASCII reads the same either way";
  EXPECT_TRUE(DetectDataFileEncoding(kLatin1Declaration + "<a n=\"\xE9\"/>").Converts());
}

}  // namespace
}  // namespace keyloom
