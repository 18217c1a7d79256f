#pragma once

#include <ostream>

#include "lighting/EffectEntry.h"
#include "lighting/SideModeEntry.h"

namespace keyloom {

// How a failing comparison shows the lighting entries.
inline std::ostream& operator<<(std::ostream& out, const EffectEntry& e) {
  return out << "{brightness " << int{e.brightness} << ", speed " << int{e.speed} << ", direction "
             << int{e.direction} << ", selection " << int{e.selection} << "}";
}

inline std::ostream& operator<<(std::ostream& out, const SideModeEntry& e) {
  return out << "{byte0 0x" << std::hex << int{e.byte0} << ", byte1 0x" << int{e.byte1} << std::dec << "}";
}

}  // namespace keyloom
