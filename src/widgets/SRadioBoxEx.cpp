#include "widgets/SRadioBoxEx.h"

#include <QRadioButton>
#include <QPainter>

#include "ui/toolkit/UiApp.h"

namespace keyloom::widgets {

SRadioBoxEx::SRadioBoxEx(ui::UiApp& app, QWidget* parent) : SRadioBoxEx(app, parent, new SkinnedButton<QRadioButton>) {}

SRadioBoxEx::SRadioBoxEx(ui::UiApp& app, QWidget* parent, SkinnedButton<QRadioButton>* button)
    : SRadioBox(app, parent, button), look_(*this, *button) {}

bool SRadioBoxEx::SetAttribute(const QString& name, const QString& value) {
  if (look_.SetAttribute(name, value, app().definition())) return true;
  return SRadioBox::SetAttribute(name, value);
}

void SRadioBoxEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  look_.PaintIcon(painter, rect());
  DrawText(painter, TextRect());
}

}  // namespace keyloom::widgets
