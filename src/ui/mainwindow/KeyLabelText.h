#pragma once

#include <QString>

#include "macros/KeyRecord.h"

namespace keyloom {

namespace ui {
class Translator;
}

// What an assigned key does, in words, as its label on the keyboard picture:
// the key's name, " : ", and its target, "F6 : B", "F7 : Calculator". A
// macro also says that it is one, how often it plays and whether a second
// press stops it: "F5 : macro Reload combo, 2 times, stops on second press".
// The target passes through the translation (the names of config.xml's
// programs and combinations have translations); the pieces "macro",
// "%1 times" and "stops on second press" do too. A record without a target
// is labelled with its name alone.
QString KeyLabelText(const KeyRecord& record, const ui::Translator& translator);

}  // namespace keyloom
