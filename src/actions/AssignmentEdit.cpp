#include "actions/AssignmentEdit.h"

namespace keyloom {

AssignmentChange ApplyEditorOutcome(EditorOutcome outcome, int32_t keyId, const std::wstring& keyName,
                                    MacroLibrary& library, KeyRecordList& records, const DeviceConfig& config,
                                    const PictureKeyLookup& pictureKeyName) {
  AssignmentChange change;
  switch (outcome) {
    case EditorOutcome::Ok:
      if (keyId != 0) {
        change.record = BuildAssignment(keyId, keyName, library, config, pictureKeyName);
        if (change.record) {
          change.kind = AssignmentChange::Kind::Assigned;
          records.AddOrReplace(*change.record);
          records.Save();
        }
      }
      library.Save();
      break;
    case EditorOutcome::Delete:
      records.Remove(keyId);
      change.kind = AssignmentChange::Kind::Removed;
      records.Save();
      break;
    case EditorOutcome::Cancel:
      break;
  }
  return change;
}

}  // namespace keyloom
