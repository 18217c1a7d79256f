#pragma once

#include <QString>

#include "ui/toolkit/SWindow.h"
#include "widgets/KeyMark.h"

namespace keyloom::widgets {

// The legend of the keyboard picture's marks ("keylegend"): each kind's mark
// with its translated name, in one row ending at the widget's right edge.
//
// Layout attributes: colorText, fontSize, and colorMacro, colorKey,
// colorLaunch, colorCombo for the marks (the keyboard picture takes the same
// four, so both show one colour per kind).
class SKeyLegend : public ui::SWindow {
  Q_OBJECT
  KEYLOOM_WIDGET_CLASS(ui::SWindow, "keylegend")
 public:
  // The names of the kinds, in the order of KeyMarkKind, untranslated.
  static const char* const kKindNames[kKeyMarkKinds];

  SKeyLegend(ui::UiApp& app, QWidget* parent);

  bool SetAttribute(const QString& name, const QString& value) override;
  const KeyMarkColours& colours() const { return colours_; }
  // Where each kind's mark is drawn, in widget coordinates (tests look at
  // the pixels there).
  QRectF MarkBox(KeyMarkKind kind) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Entry {
    QRectF mark;
    QRectF text;
  };
  // The entries laid out for the current texts and width.
  std::array<Entry, kKeyMarkKinds> Arrange() const;

  KeyMarkColours colours_;
};

}  // namespace keyloom::widgets
