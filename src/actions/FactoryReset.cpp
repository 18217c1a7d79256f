#include "actions/FactoryReset.h"

#include "protocol/KeyboardReports.h"

namespace keyloom {

FactoryReset::FactoryReset(Models models, DeviceCommandThread& commands) : models_(models), commands_(commands) {}

void FactoryReset::Run(const std::function<void()>& showDefaults) {
  // Set first: the keyboard may restart as soon as the command reaches it.
  pending_ = true;
  // The editor's settings; the library file keeps them until its next save.
  MacroLibrary& library = models_.library;
  library.type = RecordType::Macro;
  library.repeat = 1;
  library.delay = 10;
  library.mode = DelayMode::Measured;
  library.media = 0;
  library.function = 0;
  library.skcode = 0;
  library.group = 0;
  library.recording = 0;
  models_.records.records.clear();
  models_.records.Save();
  models_.effects.ResetDefaults();
  models_.sideLight.ResetDefaults();
  if (showDefaults) showDefaults();
  commands_.Write(RestoreFactoryReport());
}

}  // namespace keyloom
