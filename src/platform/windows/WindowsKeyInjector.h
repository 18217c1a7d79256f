#pragma once

#include <memory>

#include "platform/KeyInjector.h"

namespace keyloom::platform::windows {

// Synthesises keys with SendInput, one event per call. SendInput may be
// called from any thread and keeps the order of the calls, which is all the
// engine asks of an injector.
std::unique_ptr<IKeyInjector> MakeWindowsKeyInjector();

}  // namespace keyloom::platform::windows
