#pragma once

#include <string>

#include "config/ProfileIndex.h"

namespace keyloom::test {

// "Name:folder" for each profile, in order ("Standard:" for the default).
inline std::string Listed(const ProfileIndex& index) {
  std::string listed;
  for (const Profile& profile : index.profiles()) {
    if (!listed.empty()) listed += ' ';
    listed += profile.name + ":" + profile.folder;
  }
  return listed;
}

}  // namespace keyloom::test
