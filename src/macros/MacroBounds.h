#pragma once

#include <algorithm>
#include <cstdint>

namespace keyloom {

// The numbers a macro may hold. A longer delay or a repeat count outside
// these is never what the user meant: a delay typed as "-1" would otherwise
// wait 49 days, and a macro played 0 times swallows its key and does nothing.
inline constexpr uint32_t kMaxStepDelayMs = 600000;  // ten minutes
inline constexpr int32_t kMinRepeat = 1;
inline constexpr int32_t kMaxRepeat = 65535;

// A delay read as a signed number: below 0 is 0.
inline int32_t ClampStepDelay(int64_t delay) {
  return static_cast<int32_t>(std::clamp<int64_t>(delay, 0, kMaxStepDelayMs));
}
inline int32_t ClampRepeat(int64_t repeat) {
  return static_cast<int32_t>(std::clamp<int64_t>(repeat, kMinRepeat, kMaxRepeat));
}

}  // namespace keyloom
