#pragma once

#include "actions/KeyAssignments.h"
#include "config/ProfileStore.h"
#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "macros/KeyRecordList.h"

namespace keyloom {

// Puts another profile's key assignments and lighting in force, as one step
// of the UI thread between two key events.
//
// The three models read the profile's files and remember them, so every
// later change is saved there. Whatever keyloom is playing stops as a
// click-to-stop release stops it (what waits becomes key ups at once), so
// nothing keyloom pressed for the old assignments stays down; then the hook
// decides from the new assignments. A key that is held down across the
// switch keeps the fate its press got: its repeats and its release do what
// the old assignment began, and its next press takes the new one.
//
// Sending the lighting to the keyboard and showing the new settings is the
// window's part, after Switch.
class ProfileSwitch {
 public:
  struct Models {
    KeyRecordList& records;
    LightingEffectSettings& effects;
    SideLightSettings& sideLight;
  };

  ProfileSwitch(Models models, KeyAssignments& assignments) : models_(models), assignments_(assignments) {}

  // A file the profile lacks, or one that cannot be read, gives no
  // assignments, or the factory lighting (saved, as at a first start); a
  // damaged file is kept aside before anything replaces it.
  void Switch(const ProfileFiles& files);

 private:
  Models models_;
  KeyAssignments& assignments_;
};

}  // namespace keyloom
