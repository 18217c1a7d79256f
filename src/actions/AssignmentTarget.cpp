#include "actions/AssignmentTarget.h"

#include <algorithm>

#include "macros/MacroBounds.h"

namespace keyloom {
namespace {

// The group the record's steps were copied from: the same name and steps,
// else the same steps, else the same name; -1 when the group was edited and
// renamed since.
int MatchingGroup(const KeyRecord& record, const MacroLibrary& library) {
  const auto find = [&](auto matches) {
    const auto it = std::find_if(library.groups.begin(), library.groups.end(), matches);
    return it != library.groups.end() ? static_cast<int>(it - library.groups.begin()) : -1;
  };
  int found = find([&](const MacroGroup& g) { return g.steps == record.steps && g.name == record.group; });
  if (found < 0) found = find([&](const MacroGroup& g) { return g.steps == record.steps; });
  if (found < 0) found = find([&](const MacroGroup& g) { return g.name == record.group; });
  return found;
}

}  // namespace

bool ChooseAssignmentTarget(const KeyRecord& record, const DeviceConfig& config, MacroLibrary& library) {
  switch (record.type) {
    case RecordType::Macro: {
      if (const int group = MatchingGroup(record, library); group >= 0) library.group = group;
      library.repeat = ClampRepeat(record.repeat);
      library.playmode = record.mode != 0 ? 1 : 0;
      break;
    }
    case RecordType::SingleKey:
      if (!record.steps.empty()) library.skcode = static_cast<int32_t>(record.steps.front().code);
      break;
    case RecordType::ProgramOrMedia: {
      const auto& actions = config.functionKeys;
      const uint32_t code = record.steps.empty() ? 0 : record.steps.front().code;
      auto it = std::find_if(actions.begin(), actions.end(),
                             [&](const FunctionKeyAction& a) { return a.name == record.group && a.code == code; });
      if (it == actions.end())
        it = std::find_if(actions.begin(), actions.end(),
                          [&](const FunctionKeyAction& a) { return a.name == record.group; });
      if (it != actions.end()) library.media = static_cast<int32_t>(it - actions.begin());
      break;
    }
    case RecordType::Combination: {
      const auto& combinations = config.combinations;
      const auto it = std::find_if(combinations.begin(), combinations.end(),
                                   [&](const KeyCombination& c) { return c.name == record.group; });
      if (it != combinations.end()) library.function = static_cast<int32_t>(it - combinations.begin());
      break;
    }
    default:
      return false;
  }
  library.type = record.type;
  return true;
}

}  // namespace keyloom
