#include "app/StatusReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace keyloom {
namespace {

// The largest firmware version the keyboard can report: two bytes.
constexpr int kLargestFirmware = 0xFFFF;
constexpr int kLargestByte = 0xFF;

QJsonValue FirmwareJson(int32_t version) {
  if (version < 0) return QJsonValue::Null;
  return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
}

// The firmware text back to its number; -1 for null, nullopt when malformed.
std::optional<int32_t> FirmwareFromJson(const QJsonValue& value) {
  if (value.isNull()) return -1;
  if (!value.isString()) return std::nullopt;
  const QStringList parts = value.toString().split('.');
  if (parts.size() != 2) return std::nullopt;
  bool majorOk = false;
  bool minorOk = false;
  const int major = parts[0].toInt(&majorOk);
  const int minor = parts[1].toInt(&minorOk);
  if (!majorOk || !minorOk || major < 0 || major > 0xFF || minor < 0 || minor > 0xFF) return std::nullopt;
  if (QStringLiteral("%1.%2").arg(major).arg(minor) != value.toString()) return std::nullopt;
  return major * 256 + minor;
}

// An integer field within [smallest, largest]; nullopt when missing or anything else.
std::optional<int> Number(const QJsonObject& object, const char* name, int largest, int smallest = 0) {
  const QJsonValue value = object.value(QLatin1String(name));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number < smallest || number > largest || number != static_cast<int>(number)) return std::nullopt;
  return static_cast<int>(number);
}

bool HasExactly(const QJsonObject& object, const QStringList& keys) {
  QStringList have = object.keys();
  QStringList want = keys;
  have.sort();
  want.sort();
  return have == want;
}

// `text` as JSON writes a string: ["…"] without its brackets.
QByteArray JsonString(const std::string& text) {
  const QByteArray array = QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

}  // namespace

QByteArray ToJson(const StatusReport& report) {
  QJsonObject effect{{"index", report.effect}};
  const QStringList valueNames{"brightness", "speed", "direction", "option"};
  if (report.effectValues) {
    const StatusReport::EffectValues& v = *report.effectValues;
    effect.insert("brightness", v.brightness);
    effect.insert("speed", v.speed);
    effect.insert("direction", v.direction);
    effect.insert("option", v.option);
  } else {
    for (const QString& name : valueNames) effect.insert(name, QJsonValue::Null);
  }
  QJsonObject side{{"mode", report.sideMode}};
  side.insert("level", report.sideLevel ? QJsonValue(*report.sideLevel) : QJsonValue(QJsonValue::Null));
  const QJsonObject whole{
      {"connected", report.connected},
      {"firmware", FirmwareJson(report.firmware)},
      {"window", report.windowShown ? "shown" : "hidden"},
      {"effect", effect},
      {"side", side},
  };
  // Qt writes an object's fields in the order of their names; the field
  // added later goes after those scripts already read, at the end.
  QByteArray line = QJsonDocument(whole).toJson(QJsonDocument::Compact);
  line.chop(1);
  line += report.realtime ? R"(,"realtime":true)" : R"(,"realtime":false)";
  line += ",\"profile\":" + JsonString(report.profile);
  line += ",\"focus\":" + (report.focus.empty() ? QByteArray("null") : JsonString(report.focus)) + "}";
  return line;
}

std::optional<StatusReport> ParseStatus(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject whole = document.object();
  if (!HasExactly(whole, {"connected", "firmware", "window", "effect", "side", "realtime", "profile", "focus"}))
    return std::nullopt;
  StatusReport report;
  if (!whole.value("connected").isBool()) return std::nullopt;
  report.connected = whole.value("connected").toBool();
  const std::optional<int32_t> firmware = FirmwareFromJson(whole.value("firmware"));
  if (!firmware || *firmware > kLargestFirmware) return std::nullopt;
  report.firmware = *firmware;
  const QString window = whole.value("window").toString();
  if (window != "shown" && window != "hidden") return std::nullopt;
  report.windowShown = window == "shown";
  if (!whole.value("realtime").isBool()) return std::nullopt;
  report.realtime = whole.value("realtime").toBool();
  if (!whole.value("profile").isString()) return std::nullopt;
  report.profile = whole.value("profile").toString().toStdString();
  // Only a name keyloom gives a source.
  const QJsonValue focus = whole.value("focus");
  if (!focus.isNull() && (!focus.isString() || focus.toString() != "x11")) return std::nullopt;
  report.focus = focus.toString().toStdString();

  const QJsonObject effect = whole.value("effect").toObject();
  if (!HasExactly(effect, {"index", "brightness", "speed", "direction", "option"})) return std::nullopt;
  // The stored index may be 22, which the file accepts, or -1, no choice.
  const std::optional<int> index = Number(effect, "index", kLargestByte, -1);
  if (!index) return std::nullopt;
  report.effect = *index;
  if (!effect.value("brightness").isNull()) {
    const std::optional<int> b = Number(effect, "brightness", kLargestByte);
    const std::optional<int> s = Number(effect, "speed", kLargestByte);
    const std::optional<int> d = Number(effect, "direction", kLargestByte);
    const std::optional<int> o = Number(effect, "option", kLargestByte);
    if (!b || !s || !d || !o) return std::nullopt;
    report.effectValues = StatusReport::EffectValues{*b, *s, *d, *o};
  } else {
    for (const char* name : {"speed", "direction", "option"}) {
      if (!effect.value(QLatin1String(name)).isNull()) return std::nullopt;
    }
  }

  const QJsonObject side = whole.value("side").toObject();
  if (!HasExactly(side, {"mode", "level"})) return std::nullopt;
  const std::optional<int> mode = Number(side, "mode", kLargestByte, -1);
  if (!mode) return std::nullopt;
  report.sideMode = *mode;
  if (!side.value("level").isNull()) {
    report.sideLevel = Number(side, "level", 15);
    if (!report.sideLevel) return std::nullopt;
  }
  return report;
}

}  // namespace keyloom
