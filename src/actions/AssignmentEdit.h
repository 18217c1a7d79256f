#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "actions/AssignmentBuilder.h"
#include "config/DeviceConfig.h"
#include "macros/KeyRecordList.h"
#include "macros/MacroLibrary.h"

namespace keyloom {

// How the macro editor ended for a clicked key.
enum class EditorOutcome { Ok, Cancel, Delete };

// What became of the key's assignment.
struct AssignmentChange {
  enum class Kind {
    Unchanged,  // cancelled, or OK with nothing that works to assign
    Assigned,   // `record` now holds for the key
    Removed,    // the key has no assignment now
  };
  Kind kind = Kind::Unchanged;
  std::optional<KeyRecord> record;
};

// Makes the editor's outcome for key `keyId` (named `keyName`) the key's
// assignment, and saves what changed:
//   OK: the assignment BuildAssignment makes of the library takes the key's
//     place in the records (record.xml saved); without one that works the
//     key keeps what it had. The library is saved either way (its editor
//     settings and any macro recorded).
//   Delete: the key's record goes (record.xml saved, also when it had none).
//   Cancel: nothing.
AssignmentChange ApplyEditorOutcome(EditorOutcome outcome, int32_t keyId, const std::wstring& keyName,
                                    MacroLibrary& library, KeyRecordList& records, const DeviceConfig& config,
                                    const PictureKeyLookup& pictureKeyName);

}  // namespace keyloom
