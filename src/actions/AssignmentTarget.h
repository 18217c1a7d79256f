#pragma once

#include "config/DeviceConfig.h"
#include "macros/KeyRecord.h"
#include "macros/MacroLibrary.h"

namespace keyloom {

// Points the library's choices at what `record` assigns, so that the macro
// editor opens on it: `type`, and by the record's kind the group whose steps
// it plays (with its repeat count and click-to-stop), the target key
// (`skcode`), or the program (`media`) or combination (`function`) of
// `config` named like its target. A choice that no longer exists is left as
// it was. False, and nothing changed, for a kind the editor has no page for.
bool ChooseAssignmentTarget(const KeyRecord& record, const DeviceConfig& config, MacroLibrary& library);

}  // namespace keyloom
