#include "ui/mainwindow/KeyLabelText.h"

#include "ui/toolkit/Translator.h"

namespace keyloom {

QString KeyLabelText(const KeyRecord& record, const ui::Translator& translator) {
  QString label = QString::fromStdWString(record.name);
  if (record.group.empty()) return label;
  label += QStringLiteral(" : ");
  const QString target = translator.Translate(QString::fromStdWString(record.group));
  if (record.type != RecordType::Macro) return label + target;
  label += translator.Translate(QStringLiteral("macro")) + QLatin1Char(' ') + target;
  if (record.repeat > 1) label += QStringLiteral(", ") + translator.Translate(QStringLiteral("%1 times")).arg(record.repeat);
  if (record.mode != 0) label += QStringLiteral(", ") + translator.Translate(QStringLiteral("stops on second press"));
  return label;
}

}  // namespace keyloom
