#pragma once

#include <cstdint>

#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"

// What the system's low-level keyboard hook reports, turned into the record
// the engine reasons in.
namespace keyloom::platform::windows {

// The flag bits a system hook record may carry; anything else (keyloom's own
// kPassedOnFlag above all) must never seem to come from the system.
inline constexpr uint32_t kLowerIntegrityInjected = 0x02;
inline constexpr uint32_t kSystemHookFlags =
    kLlkhfExtended | kLowerIntegrityInjected | kLlkhfInjected | kLlkhfAltDown | kLlkhfUp;

// The engine's record of one system record (the system's KBDLLHOOKSTRUCT,
// or anything with its field names). The virtual-key code keeps its low
// byte only, as every virtual-key code fits there.
template <class SystemRecord>
KBDLLHOOKSTRUCT ToEngineRecord(const SystemRecord& system) {
  KBDLLHOOKSTRUCT record;
  record.vkCode = static_cast<uint32_t>(system.vkCode) & 0xFF;
  record.scanCode = static_cast<uint32_t>(system.scanCode);
  record.flags = static_cast<uint32_t>(system.flags) & kSystemHookFlags;
  record.time = static_cast<uint32_t>(system.time);
  record.dwExtraInfo = static_cast<uintptr_t>(system.dwExtraInfo);
  return record;
}

// A key keyloom synthesised itself: injected, and carrying keyloom's mark.
// The hook hands these straight on, so keyloom never reacts to (or records)
// its own output. Keys other programs inject still reach the procedure.
bool IsOwnInjectedKey(const KBDLLHOOKSTRUCT& record);

}  // namespace keyloom::platform::windows
