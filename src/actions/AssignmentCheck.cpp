#include "actions/AssignmentCheck.h"

namespace keyloom {

AssignmentProblem CheckAssignment(const MacroLibrary& library, const DeviceConfig& config,
                                  const PictureKeyLookup& pictureKeyName) {
  // Any key will do: the key being assigned decides nothing about the target.
  constexpr int32_t kAnyKey = 1;
  const std::optional<KeyRecord> record = BuildAssignment(kAnyKey, L"", library, config, pictureKeyName);
  if (record) {
    return library.type == 0 && record->steps.empty() ? AssignmentProblem::EmptyGroup : AssignmentProblem::None;
  }
  switch (library.type) {
    case 0: return AssignmentProblem::NoGroup;
    case 1: return AssignmentProblem::NoTargetKey;
    case 2: return AssignmentProblem::NoAction;
    case 3: {
      const bool listed = library.function >= 0 && library.function < static_cast<int32_t>(config.combinations.size());
      return listed ? AssignmentProblem::EmptyCombination : AssignmentProblem::NoCombination;
    }
    default: return AssignmentProblem::UnknownKind;
  }
}

}  // namespace keyloom
