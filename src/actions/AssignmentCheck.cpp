#include "actions/AssignmentCheck.h"

namespace keyloom {

AssignmentProblem CheckAssignment(const MacroLibrary& library, const DeviceConfig& config,
                                  const PictureKeyLookup& pictureKeyName) {
  // Any key will do: the key being assigned decides nothing about the target.
  constexpr int32_t kAnyKey = 1;
  const std::optional<KeyRecord> record = BuildAssignment(kAnyKey, L"", library, config, pictureKeyName);
  if (record) {
    return library.type == RecordType::Macro && record->steps.empty() ? AssignmentProblem::EmptyGroup : AssignmentProblem::None;
  }
  switch (library.type) {
    case RecordType::Macro: return AssignmentProblem::NoGroup;
    case RecordType::SingleKey: return AssignmentProblem::NoTargetKey;
    case RecordType::ProgramOrMedia: return AssignmentProblem::NoAction;
    case RecordType::Combination: {
      const bool listed = library.function >= 0 && library.function < static_cast<int32_t>(config.combinations.size());
      return listed ? AssignmentProblem::EmptyCombination : AssignmentProblem::NoCombination;
    }
    default: return AssignmentProblem::UnknownKind;
  }
}

}  // namespace keyloom
