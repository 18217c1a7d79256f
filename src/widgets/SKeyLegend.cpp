#include "widgets/SKeyLegend.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/toolkit/UiApp.h"

namespace keyloom::widgets {
namespace {

constexpr qreal kMarkSide = 12;
constexpr qreal kMarkToText = 5;
constexpr qreal kBetweenEntries = 18;

}  // namespace

const char* const SKeyLegend::kKindNames[kKeyMarkKinds] = {"Macro", "Key", "Program or media key", "Combination"};

SKeyLegend::SKeyLegend(ui::UiApp& app, QWidget* parent) : SWindow(app, parent), colours_(DefaultKeyMarkColours()) {
  // Only a picture: clicks go to what lies under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool SKeyLegend::SetAttribute(const QString& name, const QString& value) {
  if (SetKeyMarkColour(app(), name, value, colours_)) {
    update();
    return true;
  }
  return SWindow::SetAttribute(name, value);
}

std::array<SKeyLegend::Entry, kKeyMarkKinds> SKeyLegend::Arrange() const {
  const QFontMetricsF metrics(font());
  std::array<Entry, kKeyMarkKinds> entries;
  qreal right = width();
  for (int kind = kKeyMarkKinds - 1; kind >= 0; --kind) {
    const qreal textWidth = metrics.horizontalAdvance(app().translator().Translate(QString::fromLatin1(kKindNames[kind])));
    const QRectF text(right - textWidth, 0, textWidth, height());
    const QRectF mark(text.left() - kMarkToText - kMarkSide, (height() - kMarkSide) / 2, kMarkSide, kMarkSide);
    entries[kind] = Entry{mark, text};
    right = mark.left() - kBetweenEntries;
  }
  return entries;
}

QRectF SKeyLegend::MarkBox(KeyMarkKind kind) const {
  if (kind == KeyMarkKind::None) return {};
  return Arrange()[static_cast<int>(kind)].mark;
}

void SKeyLegend::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(textColor().isValid() ? textColor() : palette().color(QPalette::WindowText));
  const auto entries = Arrange();
  for (int kind = 0; kind < kKeyMarkKinds; ++kind) {
    DrawKeyMark(painter, entries[kind].mark, static_cast<KeyMarkKind>(kind), colours_[kind]);
    painter.drawText(entries[kind].text, Qt::AlignLeft | Qt::AlignVCenter,
                     app().translator().Translate(QString::fromLatin1(kKindNames[kind])));
  }
}

}  // namespace keyloom::widgets
