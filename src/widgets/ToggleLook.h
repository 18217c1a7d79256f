#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "widgets/SkinnedButton.h"

class QPainter;
class QWidget;

namespace keyloom::ui {
class ImageSkin;
class UiDefinition;
}  // namespace keyloom::ui

namespace keyloom::widgets {

// The look a picture-style check or radio box ("checkex", "radioex") adds
// to its base, shared by both: it dresses the box's Qt button, follows its
// states and draws what the skins show. A skin fills the whole box, an icon
// skin sits at a chosen place and the text starts at a chosen offset; the
// box itself only routes its layout attributes, size hint, skin state and
// painting here.
//
// Layout attributes: iconSkin; iconPos="x,y" (decimal; a number that cannot
// be read leaves its coordinate as it was); textX, textY (decimal or "0x"
// hexadecimal, 0 when not a number).
class ToggleLook {
 public:
  struct Input {
    bool checked = false;
    bool hovered = false;
    bool pressed = false;
    bool disabled = false;
  };

  // Dresses `button`, the Qt button that fills `owner`: hover is tracked,
  // and every change of the button's look repaints the owner.
  template <class QtButton>
  ToggleLook(QWidget& owner, SkinnedButton<QtButton>& button) : ToggleLook(owner, button, button) {}

  // Takes one of the attributes above (name in lower case); false otherwise.
  bool SetAttribute(const QString& name, const QString& value, const ui::UiDefinition& definition);

  // The box's look now: its button's check, hover and press, and whether
  // the box is disabled.
  Input Current() const;

  // The fill skin's sub-image: pressed 2, else hovered 1, else checked the
  // last one, else 0.
  static int FillState(const ui::ImageSkin* fill, const Input& input);
  int FillState(const ui::ImageSkin* fill) const { return FillState(fill, Current()); }
  // The icon's eight-way state: unchecked normal 0, hovered 1, pressed 2,
  // disabled 3, checked 4 to 7 in the same order; disabled wins over
  // pressed, pressed over hovered.
  static int IconState(const Input& input);

  // One sub-image of the fill skin, or `plain` without one; the text does
  // not count.
  static QSize SizeHint(const ui::ImageSkin* fill, const QSize& plain);
  // `client` with its left edge moved by the icon's x, its width and the
  // text offset x, and its top edge by the icon's y and the text offset y.
  QRect TextRect(const QRect& client) const;
  // The icon skin at iconPos in `client`, in its state for the look now.
  void PaintIcon(QPainter& painter, const QRect& client) const;

  const ui::ImageSkin* iconSkin() const { return iconSkin_.get(); }

 private:
  ToggleLook(QWidget& owner, QAbstractButton& button, SkinnedButtonState& state);

  const QWidget& owner_;
  const QAbstractButton& button_;
  const SkinnedButtonState& state_;
  std::shared_ptr<ui::ImageSkin> iconSkin_;
  QPoint iconPos_;
  int textX_ = 0;
  int textY_ = 0;
};

}  // namespace keyloom::widgets
