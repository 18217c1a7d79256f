#pragma once

#include <vector>

#include "actions/IKeyCapture.h"
#include "config/DeviceConfig.h"
#include "macros/KeyRecord.h"

namespace keyloom {

// What the hook's thread decides a key's fate from: a copy, made on the UI
// thread whenever one of them changes, of the assignments, the programs
// they may start and how the macro editor takes the keyboard. Never changed
// once published, so the hook reads it without waiting for anybody.
struct HookSnapshot {
  std::vector<KeyRecord> records;
  std::vector<FunctionKeyAction> functionKeys;
  KeyCapture capture = KeyCapture::None;
};

}  // namespace keyloom
