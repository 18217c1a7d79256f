// The keyboard picture as the map of the user's assignments: a mark of each
// assigned key's kind with a legend, labels that say what a key does, keys
// lighting up while they are held, and a picture that says when it cannot
// be used.
#include <QApplication>
#include <QTest>

#include "macros/KeyboardHook.h"
#include "platform/test/RecordingInjector.h"
#include "platform/test/ScriptedHookSource.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "widgets/CoordButtonImage.h"
#include "widgets/SKeyLegend.h"
#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

using widgets::CoordButton;
using widgets::CoordButtonImage;
using widgets::KeyMarkKind;

constexpr int kA = vk::A;
constexpr int kF5 = vk::F5;
constexpr int kF6 = vk::F6;
constexpr int kF7 = vk::F7;
constexpr int kF8 = vk::F8;
constexpr int kArrowUp = vk::Up | vk::kExtended;

bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

class KeyboardMap : public test::MainWindowFixture {
 protected:
  KeyboardMap() {
    KeyboardHook::Instance().Install(&source_);
    injector_ = &injected_;
  }
  ~KeyboardMap() override {
    dlg_.reset();
    KeyboardHook::Instance().Uninstall();
  }
  CoordButtonImage* Picture() { return Get<CoordButtonImage>("img_keyboard"); }
  const CoordButton* Key(int id) {
    for (const CoordButton& key : Picture()->buttons())
      if (key.id == id) return &key;
    ADD_FAILURE() << "no key " << id;
    return nullptr;
  }
  QPoint Centre(int id) {
    const CoordButton* key = Key(id);
    return key ? QPoint((key->left + key->right) / 2, (key->top + key->bottom) / 2) : QPoint();
  }
  QColor PixelAt(QWidget* widget, QPointF p) { return widget->grab().toImage().pixelColor(p.toPoint()); }
  // Whether some pixel of `box` shows `colour`.
  static bool Shows(const QImage& image, const QRectF& box, const QColor& colour) {
    const QRect pixels = box.toAlignedRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
      for (int x = pixels.left(); x <= pixels.right(); ++x)
        if (Near(image.pixelColor(x, y), colour)) return true;
    return false;
  }
  // The tip the picture shows with the mouse resting on a key.
  std::string TipOver(int id) {
    QTest::mouseMove(Picture(), QPoint(1, 1));
    QTest::mouseMove(Picture(), Centre(id));
    return Picture()->toolTip().toStdString();
  }

  // Keys typed as the hook's thread gives them; the picture lights them
  // from the UI thread's loop, which runs here before the test looks.
  platform::ScriptedHookSource::FeedResult Type(std::string_view traffic) {
    const platform::ScriptedHookSource::FeedResult result = source_.Feed(traffic);
    QCoreApplication::processEvents();
    return result;
  }

  platform::ScriptedHookSource source_;
  platform::RecordingInjector injected_;
};

struct KindCase {
  KeyRecord record;
  KeyMarkKind kind;
  const char* english;
  const char* chinese;
};

class KeyboardMapKinds : public KeyboardMap, public testing::WithParamInterface<KindCase> {};

TEST_P(KeyboardMapKinds, AnAssignedKeyShowsTheMarkOfItsKindAndSaysWhatItDoes) {
  const KindCase& c = GetParam();
  config_.functionKeys.push_back(FunctionKeyAction{L"Calculator", L"gnome-calculator", L"", 10001});
  records_.records.push_back(c.record);
  Create();
  Settle();
  CoordButtonImage* picture = Picture();
  const QColor colour = picture->markColours()[static_cast<int>(c.kind)];
  // The mark's colour is the skin's, one per kind.
  const char* const skin[] = {"#5FE3C4", "#6EA8FF", "#F0B45A", "#C38BFF"};
  EXPECT_EQ(colour, QColor(QString::fromLatin1(skin[static_cast<int>(c.kind)])));
  const QImage image = picture->grab().toImage();
  EXPECT_TRUE(Shows(image, picture->MarkBox(c.record.code), colour));
  // No other kind's mark, and keys without an assignment carry none.
  for (int kind = 0; kind < widgets::kKeyMarkKinds; ++kind) {
    if (kind != static_cast<int>(c.kind)) {
      EXPECT_FALSE(Shows(image, picture->MarkBox(c.record.code), picture->markColours()[kind])) << kind;
    }
    EXPECT_FALSE(Shows(image, picture->MarkBox(kF8), picture->markColours()[kind])) << kind;
  }
  EXPECT_EQ(TipOver(c.record.code), c.english);
  dlg_->SwitchLanguage(1);
  EXPECT_EQ(TipOver(c.record.code), c.chinese);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardMapKinds,
    testing::Values(
        KindCase{KeyRecord{kF5, RecordType::Macro, 2, 1, L"F5", L"Reload combo", {MacroStep{vk::A, StepState::Down, 5, L"A"}, MacroStep{vk::A, StepState::Up, 5, L"A"}}},
                 KeyMarkKind::Macro, "F5 : macro Reload combo, 2 times, stops on second press",
                 "F5 : 宏 Reload combo, 2 次, 再按一次停止"},
        KindCase{KeyRecord{kF5, RecordType::Macro, 1, 0, L"F5", L"Once", {MacroStep{vk::A, StepState::Down, 5, L"A"}}}, KeyMarkKind::Macro,
                 "F5 : macro Once", "F5 : 宏 Once"},
        KindCase{KeyRecord{kF6, RecordType::SingleKey, 0, 0, L"F6", L"B", {MacroStep{vk::B, StepState::Down, 0, L""}}}, KeyMarkKind::Key, "F6 : B",
                 "F6 : B"},
        KindCase{KeyRecord{kF7, RecordType::ProgramOrMedia, 0, 0, L"F7", L"Calculator", {MacroStep{10001, StepState::Down, 0, L""}}},
                 KeyMarkKind::ProgramOrMedia, "F7 : Calculator", "F7 : Calculator"},
        KindCase{KeyRecord{kArrowUp, RecordType::Combination, 0, 0, L"ArrowUp", L"Copy", {MacroStep{vk::Ctrl, StepState::Up, 1, L""}, MacroStep{vk::Ctrl, StepState::Down, 0, L""}}},
                 KeyMarkKind::Combination, "ArrowUp : Copy", "ArrowUp : Copy"}));

TEST_F(KeyboardMap, TheLegendShowsEachKindsMarkInItsColour) {
  Create();
  Settle();
  auto* legend = Get<widgets::SKeyLegend>("key_legend");
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->isVisible());
  const QImage image = legend->grab().toImage();
  for (int kind = 0; kind < widgets::kKeyMarkKinds; ++kind) {
    const QRectF box = legend->MarkBox(static_cast<KeyMarkKind>(kind));
    EXPECT_TRUE(QRectF(legend->rect()).contains(box)) << kind;
    EXPECT_TRUE(Shows(image, box, legend->colours()[kind])) << kind;
    // The picture and the legend agree on every colour.
    EXPECT_EQ(legend->colours()[kind], Picture()->markColours()[kind]) << kind;
  }
}

TEST_F(KeyboardMap, DeletingAnAssignmentOrAFactoryResetTakesTheMarkAway) {
  records_.records.push_back(KeyRecord{kF6, RecordType::SingleKey, 0, 0, L"F6", L"B", {MacroStep{vk::B, StepState::Down, 0, L""}}});
  Create();
  Settle();
  EXPECT_EQ(Key(kF6)->kind, KeyMarkKind::Key);
  Click("btn_restore_factory");  // answered OK
  Settle();
  EXPECT_EQ(Key(kF6)->kind, KeyMarkKind::None);
  EXPECT_EQ(Key(kF6)->checked, 0);
}

TEST_F(KeyboardMap, KeysLightUpWhileHeldOnTheKeyboardSwallowedOnesToo) {
  records_.records.push_back(KeyRecord{kF6, RecordType::SingleKey, 0, 0, L"F6", L"B", {MacroStep{vk::B, StepState::Down, 0, L""}}});
  Create();
  Settle();
  CoordButtonImage* picture = Picture();
  const QPoint a = Centre(kA);
  const QColor normal = PixelAt(picture, a);
  const QColor lit = picture->litPicture().toImage().pixelColor(a);
  ASSERT_FALSE(Near(normal, lit));

  Type("+A");
  EXPECT_EQ(Key(kA)->lit, 1);
  EXPECT_TRUE(Near(PixelAt(picture, a), lit));
  Type("-A");
  EXPECT_EQ(Key(kA)->lit, 0);
  EXPECT_TRUE(Near(PixelAt(picture, a), normal));

  // An assigned key is swallowed, and still shows that it was pressed.
  EXPECT_EQ(Type("+F6").swallowed, "+F6");
  EXPECT_EQ(Key(kF6)->lit, 1);
  Type("-F6");
  EXPECT_EQ(Key(kF6)->lit, 0);
  // An extended key lights its own key, not its plain twin.
  Type("+Up:x");
  EXPECT_EQ(Key(kArrowUp)->lit, 1);
  Type("-Up:x");
  EXPECT_EQ(Key(kArrowUp)->lit, 0);
  // keyloom's own output never lights a key.
  Type("+B:m");
  EXPECT_EQ(Key(vk::B)->lit, 0);
  Type("-B:m");
}

TEST_F(KeyboardMap, AHiddenWindowFollowsNoPressesAndShowsNoneLeftOver) {
  Create();
  Settle();
  Type("+A");
  EXPECT_EQ(Key(kA)->lit, 1);
  dlg_->hide();
  Type("-A +S");
  EXPECT_EQ(Key(vk::S)->lit, 0);
  Type("-S");
  dlg_->show();
  for (const CoordButton& key : Picture()->buttons()) EXPECT_EQ(key.lit, 0) << key.id;
}

TEST_F(KeyboardMap, WithoutTheKeyboardTheSubtitleAndThePictureSayWhyClicksDoNothing) {
  keyboard_.Unplug();
  Create();
  Settle();
  auto* subtitle = Get<ui::SWindow>("subtitle");
  EXPECT_EQ(subtitle->GetWindowText(), "Connect the keyboard to give its keys new meanings");
  EXPECT_EQ(Picture()->notice(), "The keyboard is not connected: plug it in to assign keys");
  const QPoint a = Centre(kA);
  const QColor veiled = PixelAt(Picture(), a);
  dlg_->SwitchLanguage(1);
  EXPECT_EQ(subtitle->GetDisplayText(), QString::fromUtf8("连接键盘后即可为按键设置新功能"));
  dlg_->SwitchLanguage(0);

  keyboard_.Plug();
  Settle();
  EXPECT_EQ(subtitle->GetWindowText(), "Click a key on the keyboard to give it a new meaning");
  EXPECT_TRUE(Picture()->notice().isEmpty());
  // The veil is gone: the key is brighter than under it.
  EXPECT_GT(PixelAt(Picture(), a).lightness(), veiled.lightness());
}

}  // namespace
}  // namespace keyloom
