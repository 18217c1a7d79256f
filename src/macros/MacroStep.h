#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace keyloom {

// Whether a step presses or releases its key; the files store the number.
// Any other number (a damaged or hand-written file) is kept as it is, shows
// as "replace" and plays as a press.
enum class StepState : uint32_t { Down = 0, Up = 1 };

// One key event of a macro or of a key record.
struct MacroStep {
  uint32_t code = 0;  // virtual-key code
  StepState state = StepState::Down;
  uint32_t delay = 0;  // milliseconds to wait after this step
  std::wstring name;   // display name of the key; may be empty

  bool operator==(const MacroStep&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MacroStep& step);

}  // namespace keyloom
