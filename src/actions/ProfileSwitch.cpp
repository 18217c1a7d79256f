#include "actions/ProfileSwitch.h"

namespace keyloom {

void ProfileSwitch::Switch(const ProfileFiles& files) {
  // The hook goes on deciding from the old assignments until the new ones
  // are published whole.
  if (!models_.records.Load(files.records)) models_.records.records.clear();
  models_.effects.Load(files.lighting);
  models_.sideLight.Load(files.sideLight);
  assignments_.TakeNewAssignments();
}

}  // namespace keyloom
