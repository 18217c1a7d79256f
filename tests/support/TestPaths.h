#pragma once

#include <string>
#include <string_view>

// Where the tests find the source tree's files and the built program. Only
// TestPaths.cpp knows the folders, so that no other test's object depends
// on where the clone lives and a fresh clone finds them in the compiler
// cache.
namespace keyloom::test {

// `relative` under the source tree ("uires/keyboard/keyboard.xml"); the
// tree itself for an empty one.
std::string SourcePath(std::string_view relative = {});
// `relative` under the built program's folder (the executable, its uires/).
std::string ProgramPath(std::string_view relative = {});

}  // namespace keyloom::test
