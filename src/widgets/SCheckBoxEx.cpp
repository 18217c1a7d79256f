#include "widgets/SCheckBoxEx.h"

#include <QCheckBox>
#include <QPainter>

#include "ui/toolkit/UiApp.h"

namespace keyloom::widgets {

SCheckBoxEx::SCheckBoxEx(ui::UiApp& app, QWidget* parent) : SCheckBoxEx(app, parent, new SkinnedButton<QCheckBox>) {}

SCheckBoxEx::SCheckBoxEx(ui::UiApp& app, QWidget* parent, SkinnedButton<QCheckBox>* button)
    : SCheckBox(app, parent, button), look_(*this, *button) {}

bool SCheckBoxEx::SetAttribute(const QString& name, const QString& value) {
  if (look_.SetAttribute(name, value, app().definition())) return true;
  return SCheckBox::SetAttribute(name, value);
}

void SCheckBoxEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  look_.PaintIcon(painter, rect());
  DrawText(painter, TextRect());
}

}  // namespace keyloom::widgets
