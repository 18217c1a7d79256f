#pragma once

#include "macros/IKeyboardHookListener.h"

namespace keyloom {

// The open macro editor as the key assignments see it: while it records a
// macro or shows its single-key page it captures the keyboard, and the
// hook's events go to it instead of the assignments.
class IKeyCapture : public IKeyboardHookListener {
 public:
  virtual bool CapturesKeys() const = 0;
};

}  // namespace keyloom
