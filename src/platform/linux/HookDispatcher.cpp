#include "platform/linux/HookDispatcher.h"

#include <iterator>
#include <utility>

namespace keyloom::platform::linux_input {

HookDispatcher::HookDispatcher(HookProcedure procedure) : procedure_(std::move(procedure)) {}

intptr_t HookDispatcher::Ask(HookKey key, uint32_t message, const KBDLLHOOKSTRUCT& event) {
  if (stopped_) return 0;
  const bool down = (event.flags & kLlkhfUp) == 0;
  const auto it = held_.find(key);
  KBDLLHOOKSTRUCT copy = event;
  if (down && it == held_.end()) {
    const intptr_t verdict = procedure_(kHcAction, message, &copy);
    held_[key] = verdict != 0 ? Fate::Swallowed : Fate::Passed;
    return verdict;
  }
  // An auto-repeat or the release: the press decided.
  const Fate fate = it != held_.end() ? it->second : Fate::PassedUnasked;
  if (!down && it != held_.end()) held_.erase(it);
  if (fate == Fate::PassedUnasked) copy.flags |= kPassedOnFlag;
  (void)procedure_(kHcAction, message, &copy);
  return fate == Fate::Swallowed ? 1 : 0;
}

void HookDispatcher::Forget(int source) {
  for (auto it = held_.begin(); it != held_.end();) {
    it = it->first.source == source ? held_.erase(it) : std::next(it);
  }
}

}  // namespace keyloom::platform::linux_input
