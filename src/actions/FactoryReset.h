#pragma once

#include <functional>

#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "macros/KeyRecordList.h"
#include "macros/MacroLibrary.h"
#include "protocol/DeviceCommandThread.h"

namespace keyloom {

// Puts keyloom's settings and then the keyboard's own back to their factory
// values, and knows while the keyboard restarts afterwards (it leaves the
// bus and comes back, which must not end the program). UI thread.
class FactoryReset {
 public:
  struct Models {
    MacroLibrary& library;
    KeyRecordList& records;
    LightingEffectSettings& effects;
    SideLightSettings& sideLight;
  };

  FactoryReset(Models models, DeviceCommandThread& commands);

  // In this order: the editor's settings in the macro library go back to
  // their defaults (the groups and their macros stay); every key assignment
  // goes and record.xml is saved empty; the lighting effects and side-light
  // modes go back to their defaults and are saved; `showDefaults` lets the
  // window show them (and send them, as a user's choice would); last, the
  // keyboard is told to restore its factory settings, so it takes that
  // after the lighting commands. Pending from then on.
  void Run(const std::function<void()>& showDefaults);

  // Between a reset and the keyboard's return.
  bool Pending() const { return pending_; }
  // The keyboard has come back after its restart.
  void KeyboardCameBack() { pending_ = false; }

 private:
  Models models_;
  DeviceCommandThread& commands_;
  bool pending_ = false;
};

}  // namespace keyloom
