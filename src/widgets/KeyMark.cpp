#include "widgets/KeyMark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include "ui/toolkit/UiApp.h"

namespace keyloom::widgets {

const QColor kKeyMarkDisc(0x11, 0x13, 0x18);

KeyMarkColours DefaultKeyMarkColours() {
  return {QColor(0x5F, 0xE3, 0xC4), QColor(0x6E, 0xA8, 0xFF), QColor(0xF0, 0xB4, 0x5A), QColor(0xC3, 0x8B, 0xFF)};
}

bool SetKeyMarkColour(const ui::UiApp& app, const QString& name, const QString& value, KeyMarkColours& colours) {
  static const char* const kAttributes[kKeyMarkKinds] = {"colormacro", "colorkey", "colorlaunch", "colorcombo"};
  for (int kind = 0; kind < kKeyMarkKinds; ++kind) {
    if (name.compare(QLatin1String(kAttributes[kind]), Qt::CaseInsensitive) != 0) continue;
    const QColor colour = app.definition().ResolveColor(value);
    if (colour.isValid()) colours[kind] = colour;
    return true;
  }
  return false;
}

KeyMarkKind KeyMarkKindOf(RecordType recordType) {
  const auto number = static_cast<int32_t>(recordType);
  if (number < 0 || number >= kKeyMarkKinds) return KeyMarkKind::None;
  return static_cast<KeyMarkKind>(number);
}

void DrawKeyMark(QPainter& painter, const QRectF& box, KeyMarkKind kind, const QColor& colour) {
  if (kind == KeyMarkKind::None || box.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  // A dark disc under the glyph: the mark reads on a bright assigned key
  // as well as on the dark window.
  const qreal outer = std::min(box.width(), box.height());
  const QRectF disc(box.center() - QPointF(outer / 2, outer / 2), QSizeF(outer, outer));
  painter.setBrush(kKeyMarkDisc);
  painter.drawEllipse(disc);
  painter.setBrush(colour);
  const qreal side = outer * 0.6;
  const QRectF square(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  switch (kind) {
    case KeyMarkKind::Macro:
      painter.drawEllipse(square);
      break;
    case KeyMarkKind::Key:
      painter.drawRoundedRect(square.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06), side * 0.2,
                              side * 0.2);
      break;
    case KeyMarkKind::ProgramOrMedia: {
      const QPolygonF triangle({square.topLeft() + QPointF(side * 0.08, 0), square.bottomLeft() + QPointF(side * 0.08, 0),
                                QPointF(square.right(), square.center().y())});
      painter.drawPolygon(triangle);
      break;
    }
    case KeyMarkKind::Combination: {
      const qreal bar = side * 0.36;
      QPainterPath plus;
      plus.addRect(QRectF(square.left(), square.center().y() - bar / 2, side, bar));
      plus.addRect(QRectF(square.center().x() - bar / 2, square.top(), bar, side));
      plus.setFillRule(Qt::WindingFill);
      painter.drawPath(plus.simplified());
      break;
    }
    case KeyMarkKind::None:
      break;
  }
  painter.restore();
}

}  // namespace keyloom::widgets
