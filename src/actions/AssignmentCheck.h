#pragma once

#include "actions/AssignmentBuilder.h"

namespace keyloom {

// Why what the macro editor holds cannot become a key's assignment.
enum class AssignmentProblem {
  None,              // a record can be made
  NoGroup,           // macro page: no group chosen
  EmptyGroup,        // macro page: the chosen group has no steps to play
  NoTargetKey,       // single-key page: no key captured (or one the picture lacks)
  NoAction,          // program page: no entry chosen
  NoCombination,     // combination page: no entry chosen
  EmptyCombination,  // combination page: the entry has no keys
  UnknownKind,       // a page that makes no assignment
};

// Whether BuildAssignment would make a record from `library`, and if not,
// why. A macro without steps is refused too: its key would be swallowed and
// do nothing.
AssignmentProblem CheckAssignment(const MacroLibrary& library, const DeviceConfig& config,
                                  const PictureKeyLookup& pictureKeyName);

}  // namespace keyloom
