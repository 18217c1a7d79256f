#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/ProfileName.h"

namespace keyloom {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct NameCase {
  const char* what;
  std::string text;
  bool accepted;
  std::string name;  // when accepted
};
std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.what; }

class ProfileNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProfileNameRules, ShouldAcceptOrRefuseAsTheNameRulesSay) {
  std::string name = "untouched";
  EXPECT_EQ(NormalizeProfileName(GetParam().text, name), GetParam().accepted);
  EXPECT_EQ(name, GetParam().accepted ? GetParam().name : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProfileNameRules,
    ::testing::Values(
        NameCase{"plain", "Counter", true, "Counter"},
        NameCase{"blanks around are trimmed", " \t Counter Strike\r\n ", true, "Counter Strike"},
        NameCase{"no-break and ideographic spaces are trimmed", "\u00a0\u3000Dota\u3000", true, "Dota"},
        NameCase{"Chinese", "反恐精英", true, "反恐精英"},
        NameCase{"a slash", "a/b", true, "a/b"},
        NameCase{"dot dot", "..", true, ".."},
        NameCase{"a backslash", "\\", true, "\\"},
        NameCase{"quotes and markup", "\"x\" 'y' <&>", true, "\"x\" 'y' <&>"},
        NameCase{"40 code points", Repeat("中", 40), true, Repeat("中", 40)},
        NameCase{"41 code points", Repeat("中", 41), false, ""},
        NameCase{"40 letters with blanks around", "  " + Repeat("a", 40) + "  ", true, Repeat("a", 40)},
        NameCase{"an emoji counts once", Repeat("🎮", 40), true, Repeat("🎮", 40)},
        NameCase{"empty", "", false, ""},
        NameCase{"blanks only", " \t\u3000 ", false, ""},
        NameCase{"a line break inside", "a\nb", false, ""},
        NameCase{"a tab inside", "a\tb", false, ""},
        NameCase{"a control character", "a\x01", false, ""},
        NameCase{"a NUL", std::string("a\0b", 3), false, ""},
        NameCase{"delete", "a\x7f", false, ""},
        NameCase{"a C1 control", "a\u0085b", false, ""},
        NameCase{"a stray byte", "a\xff", false, ""},
        NameCase{"an overlong slash", "a\xc0\xaf", false, ""},
        NameCase{"a surrogate", "a\xed\xa0\x80", false, ""},
        NameCase{"cut inside a letter", "\xe4\xb8", false, ""},
        NameCase{"megabytes", Repeat("a", 1 << 20), false, ""}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Whatever text comes in, a name that comes out is a name again, unchanged.
TEST(ProfileNameRules, ANormalizedName_ShouldNormalizeToItself) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a", "Z", " ", "\t", "\n", "中", "\u3000", "\x01", "/", ".", "\xff", "\u00a0", "é"};
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const size_t length = random() % 50;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
    std::string name;
    if (!NormalizeProfileName(text, name)) continue;
    std::string again;
    ASSERT_TRUE(NormalizeProfileName(name, again)) << text;
    EXPECT_EQ(again, name);
  }
}

TEST(ProfileNameRules, LetterCase_ShouldNotCountForAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Counter", "cOUNTER"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("a/B", "A/b"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Ärger", "ärger"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Counter", "Counter "));
}

}  // namespace
}  // namespace keyloom
