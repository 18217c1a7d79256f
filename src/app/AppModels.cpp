#include "app/AppModels.h"

#include "app/ProgramFolder.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "macros/KeyRecordList.h"
#include "macros/MacroLibrary.h"

namespace keyloom::AppModels {

void LoadDataFiles(const ProfileFiles& profile) {
  MacroLibrary::Instance().Load(DataFilePath("macro.xml"));
  KeyRecordList::Instance().Load(profile.records);
  SideLightSettings::Instance().Load(profile.sideLight);
  LightingEffectSettings::Instance().Load(profile.lighting);
}

}  // namespace keyloom::AppModels
