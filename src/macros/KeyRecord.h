#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macros/MacroStep.h"

namespace keyloom {

// What a key has been given; record.xml stores the number. The macro
// editor's pages come in the same order.
enum class RecordType : int32_t {
  Macro = 0,           // a group of the library, played
  SingleKey = 1,       // another key
  ProgramOrMedia = 2,  // config.xml's action: a media key, or a program started
  Combination = 3,     // config.xml's key combination
};

// What one key of the keyboard has been given, with ready-to-play steps.
struct KeyRecord {
  int32_t code = 0;  // the key: virtual-key code, plus 0x100 when extended
  // A number no type has (a damaged file) is kept as it is and acts as
  // nothing.
  RecordType type = RecordType::Macro;
  int32_t repeat = 0;  // macro: times played; 0 otherwise
  int32_t mode = 0;    // macro: click-to-stop, 0 off, 1 on; 0 otherwise
  std::wstring name;   // the assigned key's display name
  std::wstring group;  // the target's display name
  std::vector<MacroStep> steps;

  bool operator==(const KeyRecord&) const = default;
};

}  // namespace keyloom
