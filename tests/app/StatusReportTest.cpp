#include "app/StatusReport.h"

#include <gtest/gtest.h>

namespace keyloom {
namespace {

StatusReport Sample() {
  StatusReport report;
  report.connected = true;
  report.firmware = 0x0102;
  report.windowShown = true;
  report.effect = 9;
  report.effectValues = StatusReport::EffectValues{5, 1, 0, 0};
  report.sideMode = 3;
  report.sideLevel = 7;
  report.realtime = true;
  report.profile = "Game \"一\"";
  report.focus = "x11";
  return report;
}

TEST(StatusReport, IsOneLineOfJsonThatReadsBackAsItWas) {
  const QByteArray line = ToJson(Sample());
  EXPECT_EQ(line,
            R"({"connected":true,"effect":{"brightness":5,"direction":0,"index":9,"option":0,"speed":1},)"
            R"("firmware":"1.2","side":{"level":7,"mode":3},"window":"shown","realtime":true,)"
            R"("profile":"Game \"一\"","focus":"x11"})");
  EXPECT_EQ(ParseStatus(line), Sample());

  StatusReport unknown;  // nothing known yet: no firmware, no effect values, hidden
  unknown.effect = 22;
  EXPECT_EQ(ParseStatus(ToJson(unknown)), unknown);
  EXPECT_NE(ToJson(unknown).indexOf(R"("firmware":null)"), -1);
  EXPECT_TRUE(ToJson(unknown).endsWith(R"("window":"hidden","realtime":false,"profile":"Standard","focus":null})"));
}

// The client prints only what it understood: anything else in the answer
// makes it no status at all.
TEST(StatusReport, AnythingButWhatKeyloomWritesIsRefused) {
  const QByteArray good = ToJson(Sample());
  const std::vector<std::pair<QByteArray, QByteArray>> edits = {
      {R"("connected":true)", R"("connected":1)"},
      {R"("firmware":"1.2")", R"("firmware":"1.02")"},
      {R"("firmware":"1.2")", R"("firmware":"\u001b[2J")"},
      {R"("firmware":"1.2")", R"("firmware":"256.0")"},
      {R"("window":"shown")", R"("window":"open")"},
      {R"("index":9)", R"("index":9.5)"},
      {R"("index":9)", R"("index":-2)"},
      {R"("level":7)", R"("level":16)"},
      {R"("level":7)", R"("level":"7")"},
      {R"("brightness":5)", R"("brightness":null)"},
      {R"("mode":3})", R"("mode":3,"extra":1})"},
      {R"("realtime":true,)", R"("realtime":true,"note":"hi",)"},
      {R"("realtime":true)", R"("realtime":1)"},
      {R"("realtime":true)", R"("realtime":"yes")"},
      {R"(,"realtime":true)", ""},
      {R"("profile":"Game \"一\"")", R"("profile":null)"},
      {R"("profile":"Game \"一\"")", R"("profile":7)"},
      {R"(,"profile":"Game \"一\"")", ""},
      {R"("focus":"x11")", R"("focus":"\u001b[2J")"},
      {R"("focus":"x11")", R"("focus":true)"},
      {R"(,"focus":"x11")", ""},
  };
  for (const auto& [from, to] : edits) {
    QByteArray edited = good;
    ASSERT_NE(edited.indexOf(from), -1) << from.toStdString();
    edited.replace(from, to);
    EXPECT_FALSE(ParseStatus(edited)) << edited.toStdString();
  }
  for (const QByteArray& junk : {QByteArray(), QByteArray("ok"), QByteArray("[]"), QByteArray("{}"), good.left(40)}) {
    EXPECT_FALSE(ParseStatus(junk)) << junk.toStdString();
  }
}

}  // namespace
}  // namespace keyloom
