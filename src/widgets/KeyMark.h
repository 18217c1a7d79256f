#pragma once

#include <QColor>
#include <QRectF>
#include <array>
#include <cstdint>

#include "macros/KeyRecord.h"

class QPainter;
class QString;

namespace keyloom::ui {
class UiApp;
}

namespace keyloom::widgets {

// The kinds of assignment a key of the picture can carry, in the order of
// the record types they stand for; each has a mark of its own shape and
// colour, so kinds tell apart without relying on colour alone.
enum class KeyMarkKind : int32_t {
  None = -1,
  Macro = 0,        // a circle
  Key = 1,          // a rounded square
  ProgramOrMedia = 2,  // a triangle pointing right, as a play symbol
  Combination = 3,  // a plus
};

inline constexpr int kKeyMarkKinds = 4;

// The mark colours, one per kind, as the layout's skin gives them.
using KeyMarkColours = std::array<QColor, kKeyMarkKinds>;
KeyMarkColours DefaultKeyMarkColours();

// Reads one of the four mark colour attributes (colorMacro, colorKey,
// colorLaunch, colorCombo, any letter case) into `colours`; false when
// `name` is none of them.
bool SetKeyMarkColour(const ui::UiApp& app, const QString& name, const QString& value, KeyMarkColours& colours);

// The kind a record type makes; None for a type that names no kind.
KeyMarkKind KeyMarkKindOf(RecordType recordType);

// The disc each mark sits on.
extern const QColor kKeyMarkDisc;

// Draws the mark of `kind` filling `box` (a square works best): the kind's
// glyph in its colour on a dark disc.
void DrawKeyMark(QPainter& painter, const QRectF& box, KeyMarkKind kind, const QColor& colour);

}  // namespace keyloom::widgets
