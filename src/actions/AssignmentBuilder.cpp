#include "actions/AssignmentBuilder.h"

#include "platform/VirtualKeys.h"

namespace keyloom {
namespace {

MacroStep Step(uint32_t code, StepState state, uint32_t delay) { return MacroStep{code, state, delay, {}}; }

}  // namespace

std::optional<KeyRecord> BuildAssignment(int32_t keyId, const std::wstring& keyName, const MacroLibrary& library,
                                         const DeviceConfig& config, const PictureKeyLookup& pictureKeyName) {
  KeyRecord record;
  record.code = keyId;
  record.type = library.type;
  record.name = keyName;
  switch (library.type) {
    case RecordType::Macro: {
      const MacroGroup* group = library.GetGroup(library.group);
      if (group == nullptr) return std::nullopt;
      record.repeat = library.repeat;
      record.mode = library.playmode;
      record.group = group->name;
      record.steps = group->steps;
      return record;
    }
    case RecordType::SingleKey: {
      // The step keeps the picture's full key id, 0x100 included, so the
      // extended key (the keypad's Enter, the right Ctrl) is the one sent.
      std::wstring target;
      int32_t id = library.skcode;
      if (!pictureKeyName) return std::nullopt;
      if (!pictureKeyName(id, &target)) {
        // A code captured without the extended bit, of a key the picture
        // has only as an extended key (Insert, the arrows).
        id = library.skcode | vk::kExtended;
        if (library.skcode <= 0 || library.skcode > 0xFF || !pictureKeyName(id, &target)) return std::nullopt;
      }
      record.group = target;
      record.steps = {Step(static_cast<uint32_t>(id), StepState::Down, 0)};
      return record;
    }
    case RecordType::ProgramOrMedia: {
      if (library.media < 0 || library.media >= static_cast<int32_t>(config.functionKeys.size())) return std::nullopt;
      const FunctionKeyAction& action = config.functionKeys[library.media];
      record.group = action.name;
      record.steps = {Step(action.code, StepState::Down, 0)};
      return record;
    }
    case RecordType::Combination: {
      if (library.function < 0 || library.function >= static_cast<int32_t>(config.combinations.size())) return std::nullopt;
      const KeyCombination& combination = config.combinations[library.function];
      if (combination.steps.empty()) return std::nullopt;
      record.group = combination.name;
      // Two passes over the keys, as the combination's playback reads them:
      // the releases with the key's number + 1 as delay (queued when the key
      // is let go), then the presses with the number (queued when it goes down).
      for (const auto& [key, number] : combination.steps)
        record.steps.push_back(Step(static_cast<uint32_t>(key), StepState::Up, static_cast<uint32_t>(number + 1)));
      for (const auto& [key, number] : combination.steps)
        record.steps.push_back(Step(static_cast<uint32_t>(key), StepState::Down, static_cast<uint32_t>(number)));
      return record;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace keyloom
