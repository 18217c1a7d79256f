#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "macros/IKeyboardHookListener.h"

namespace keyloom {

// How the open macro editor takes the keyboard, which decides a key's fate
// on the hook's thread before the editor itself (on the UI thread) sees the
// key.
enum class KeyCapture {
  None,       // keys go to the key assignments
  Record,     // the recorder takes every event: all are swallowed
  SingleKey,  // the single-key page takes presses; releases go on
  Inert,      // the editor holds the keyboard but takes nothing: keys go on, nothing acts
};

// The fate of an event the editor captures: non-zero swallows it.
inline int CaptureVerdict(KeyCapture capture, uint32_t message) {
  switch (capture) {
    case KeyCapture::Record:
      return 1;
    case KeyCapture::SingleKey:
      return IsKeyDownMessage(message) ? 1 : 0;
    default:
      return 0;
  }
}

// The open macro editor as the key assignments see it: while it records a
// macro or shows its single-key page it captures the keyboard, and the
// hook's events go to it (on the UI thread) instead of the assignments.
class IKeyCapture : public IKeyboardHookListener {
 public:
  // UI thread.
  virtual KeyCapture Capture() const = 0;

  // Whoever hands the editor to the key assignments learns here when
  // Capture() may have changed; an empty function stops that.
  void OnCaptureChanged(std::function<void()> changed) { captureChanged_ = std::move(changed); }

 protected:
  // The editor calls it after anything that may change Capture().
  void CaptureChanged() {
    if (captureChanged_) captureChanged_();
  }

 private:
  std::function<void()> captureChanged_;
};

}  // namespace keyloom
