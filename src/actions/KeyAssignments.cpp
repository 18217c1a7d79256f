#include "actions/KeyAssignments.h"

#include <algorithm>
#include <utility>

#include "macros/MacroBounds.h"
#include "platform/VirtualKeys.h"
#include "runtime/Callback.h"
#include "runtime/SimpleThread.h"

namespace keyloom {

namespace {

// Playback that has fallen this far behind (the machine was suspended, the
// worker starved) starts timing afresh instead of rushing to catch up.
constexpr std::chrono::milliseconds kMaxLateness(100);

// Behind the schedule (after a late wake-up), a gap is shortened by at most
// this much, and never below half its delay, so a press and its release never
// come closer than their delay allows; the lateness is made up over the
// following steps instead of in one burst.
constexpr std::chrono::microseconds kMaxCatchUpPerGap(1000);

constexpr uint32_t kFirstFunctionKeyCode = 10000;
constexpr uint32_t kScanBit200 = 0x200;

// Keys synthesised by some program, keyloom's own playback included.
bool IsInjected(const platform::KBDLLHOOKSTRUCT& event) {
  return (event.flags & platform::kLlkhfInjected) != 0 || event.dwExtraInfo == platform::kKeyloomExtraInfo ||
         event.dwExtraInfo == ~uintptr_t{0};
}


}  // namespace

KeyAssignments::KeyAssignments(Services services, Now now)
    : services_(std::move(services)),
      keys_(services_.injector),
      queue_(services_.thread),
      now_(now ? std::move(now) : Now([] { return Clock::now(); })) {}

KeyAssignments::~KeyAssignments() {
  if (attached_) attached_->Stop();
  keys_.ReleaseAll();
}

void KeyAssignments::AttachTo(SimpleThread& thread) {
  attached_ = &thread;
  thread.SetIdleCallback(this, &KeyAssignments::PlayNextStep);
  thread.SetStopCallback(std::make_shared<Callback<KeyAssignments>>(this, &KeyAssignments::OnWorkerStopped));
}

void KeyAssignments::Publish() {
  auto snapshot = std::make_shared<HookSnapshot>();
  snapshot->records = services_.records.records;
  snapshot->functionKeys = services_.config.functionKeys;
  snapshot->capture = editor_ != nullptr ? editor_->Capture() : KeyCapture::None;
  Store(std::move(snapshot));
}

void KeyAssignments::TakeNewAssignments() {
  StopPlayback();
  Publish();
}

void KeyAssignments::SetEditor(IKeyCapture* editor) {
  if (editor_ != nullptr) editor_->OnCaptureChanged({});
  editor_ = editor;
  if (editor_ != nullptr) {
    // Only the capture changes while the editor runs: the assignments are
    // copied again when it has ended and its outcome is applied.
    editor_->OnCaptureChanged([this] {
      const std::shared_ptr<const HookSnapshot> now = Snapshot();
      const KeyCapture capture = editor_ != nullptr ? editor_->Capture() : KeyCapture::None;
      if (now && now->capture == capture) return;
      auto changed = std::make_shared<HookSnapshot>(now ? *now : HookSnapshot{});
      changed->capture = capture;
      Store(std::move(changed));
    });
  }
  Publish();
}

std::shared_ptr<const HookSnapshot> KeyAssignments::Snapshot() const {
  std::lock_guard lock(snapshotMutex_);
  return snapshot_;
}

void KeyAssignments::Store(std::shared_ptr<const HookSnapshot> snapshot) {
  std::shared_ptr<const HookSnapshot> old;
  std::lock_guard lock(snapshotMutex_);
  // The old copy is freed outside the lock, whichever thread drops it last.
  old = std::exchange(snapshot_, std::move(snapshot));
}

void KeyAssignments::RunOnUi(std::function<void()> task) {
  if (services_.toUi) {
    services_.toUi(std::move(task));
  } else {
    task();
  }
}

int KeyAssignments::OnHookEvent(int* code, uint32_t* message, platform::KBDLLHOOKSTRUCT* event) {
  if (!code || !message || !event) return 0;
  if (IsInjected(*event)) return 0;
  const int32_t key = platform::KeyCodeOf(*event);

  if (event->flags & platform::kPassedOnFlag) {
    // The desktop has this event already, so nothing is performed for it; a
    // release still lets go of what its press sent.
    if (IsKeyUpMessage(*message)) {
      if (auto it = presses_.find(key); it != presses_.end()) {
        const Press press = std::move(it->second);
        presses_.erase(it);
        if (press.fate == Press::Fate::Acted) LetGo(press, *event);
      }
    }
    return 0;
  }

  const std::shared_ptr<const HookSnapshot> snapshot = Snapshot();
  static const HookSnapshot kNothing;
  const HookSnapshot& now = snapshot ? *snapshot : kNothing;

  if (IsKeyDownMessage(*message)) {
    if (auto it = presses_.find(key); it != presses_.end()) return OnRepeat(now, it->second, *code, *message, *event);
    return OnPress(now, key, *code, *message, *event);
  }
  if (IsKeyUpMessage(*message)) return OnRelease(now, key, *code, *message, *event);

  // Neither a press nor a release: no key's fate to follow.
  if (now.capture != KeyCapture::None) return ToEditor(now.capture, *code, *message, *event);
  if (!DeviceOpen()) return 0;
  for (const KeyRecord& record : now.records) {
    if (record.code != key) continue;
    const Verdict verdict = Apply(now, record, *message, *event, nullptr);
    if (verdict != Verdict::Continue) return verdict == Verdict::Swallow ? 1 : 0;
  }
  return 0;
}

int KeyAssignments::ToEditor(KeyCapture capture, int code, uint32_t message, const platform::KBDLLHOOKSTRUCT& event) {
  RunOnUi([this, code, message, event] {
    // The editor that is open when the event gets there; its own state
    // (the page, the record button) decides what it does with the event.
    if (editor_ == nullptr) return;
    int c = code;
    uint32_t m = message;
    platform::KBDLLHOOKSTRUCT e = event;
    editor_->OnHookEvent(&c, &m, &e);
  });
  return CaptureVerdict(capture, message);
}

int KeyAssignments::OnPress(const HookSnapshot& now, int32_t key, int code, uint32_t message,
                            const platform::KBDLLHOOKSTRUCT& event) {
  Press& press = presses_[key];
  press = Press{};
  if (now.capture != KeyCapture::None) {
    const int result = ToEditor(now.capture, code, message, event);
    press.fate = result != 0 ? Press::Fate::Editor : Press::Fate::Passed;
    return result;
  }
  if (!DeviceOpen()) return 0;
  for (const KeyRecord& record : now.records) {
    if (record.code != key) continue;
    switch (Apply(now, record, message, event, &press)) {
      case Verdict::Continue:
        continue;
      case Verdict::Pass:
        return 0;
      case Verdict::Swallow:
        press.fate = Press::Fate::Acted;
        press.record = record;
        return 1;
    }
  }
  return 0;
}

int KeyAssignments::OnRepeat(const HookSnapshot& now, Press& press, int code, uint32_t message,
                             const platform::KBDLLHOOKSTRUCT& event) {
  switch (press.fate) {
    case Press::Fate::Passed:
      return 0;
    case Press::Fate::Editor:
      return now.capture != KeyCapture::None ? ToEditor(now.capture, code, message, event) : 1;
    case Press::Fate::Acted:
      // The assignment that took the press, even if the keyboard has gone
      // or the record was replaced since.
      Apply(now, press.record, message, event, &press);
      return 1;
  }
  return 0;
}

int KeyAssignments::OnRelease(const HookSnapshot& now, int32_t key, int code, uint32_t message,
                              const platform::KBDLLHOOKSTRUCT& event) {
  std::optional<Press> press;
  if (auto it = presses_.find(key); it != presses_.end()) {
    press = std::move(it->second);
    presses_.erase(it);
  }
  if (press && press->fate == Press::Fate::Acted) return FinishPress(*press, message, event);
  const bool editorPress = press && press->fate == Press::Fate::Editor;
  // The editor gets the release of a press it took, and of one nobody saw.
  if ((!press || editorPress) && now.capture != KeyCapture::None) return ToEditor(now.capture, code, message, event);
  // Any release stops a click-to-stop macro. One whose press the editor
  // took stays away from the system even when the editor has closed since;
  // the others go on, as their presses did.
  if (DeviceOpen()) CancelOnRelease();
  return editorPress ? 1 : 0;
}

int KeyAssignments::FinishPress(const Press& press, uint32_t message, const platform::KBDLLHOOKSTRUCT& event) {
  const bool cancelled = CancelOnRelease();
  if (press.record.type == RecordType::Macro) {
    // A release that stopped playback was the stopping click, not a new start.
    if (!cancelled) PlayMacro(press.record, message);
  } else {
    LetGo(press, event);
  }
  return 1;
}

void KeyAssignments::LetGo(const Press& press, const platform::KBDLLHOOKSTRUCT& event) {
  switch (press.record.type) {
    case RecordType::SingleKey:
      if (!press.sent) break;
      SendKey(*press.sent, true);
      if (event.vkCode == vk::Shift) SendKey(vk::Shift, true);
      break;
    case RecordType::ProgramOrMedia:
      if (press.sent) SendKey(*press.sent, true);
      break;
    case RecordType::Combination:
      QueueCombination(press.record, platform::kWmKeyUp);
      break;
    default:
      break;
  }
}

bool KeyAssignments::CancelOnRelease() { return stopOnKeyRelease_ != 0 && queue_.CancelAll(); }

bool KeyAssignments::DeviceOpen() const { return services_.deviceOpen && services_.deviceOpen(); }

KeyAssignments::Verdict KeyAssignments::Apply(const HookSnapshot& now, const KeyRecord& record, uint32_t message,
                                              const platform::KBDLLHOOKSTRUCT& event, Press* press) {
  switch (record.type) {
    case RecordType::Macro:
      return PlayMacro(record, message);
    case RecordType::SingleKey:
      return SendSingleKey(record, message, event, press);
    case RecordType::ProgramOrMedia:
      return SendMediaOrLaunch(now, record, message, press);
    case RecordType::Combination:
      return QueueCombination(record, message);
    default:
      return Verdict::Continue;
  }
}

KeyAssignments::Verdict KeyAssignments::PlayMacro(const KeyRecord& record, uint32_t message) {
  if (!IsKeyUpMessage(message)) return Verdict::Swallow;
  stopOnKeyRelease_ = record.mode;
  uint64_t& ticket = queuedMacros_[record.code];
  if (queue_.WaitsWhole(ticket)) return Verdict::Swallow;
  // One copy now, the rest as a count the worker draws on: the hook's work
  // does not grow with the repeat count.
  ticket = queue_.AppendCopies(record.steps, record.repeat);
  return Verdict::Swallow;
}

// Presses only (and other messages): the release is the press's LetGo.
KeyAssignments::Verdict KeyAssignments::SendSingleKey(const KeyRecord& record, uint32_t message,
                                                      const platform::KBDLLHOOKSTRUCT& event, Press* press) {
  if (record.steps.empty()) return Verdict::Continue;
  const uint32_t k = record.steps.front().code;
  if (event.scanCode & kScanBit200) return Verdict::Swallow;
  if (IsKeyDownMessage(message)) {
    SendKey(k, false);
    if (press) press->sent = k;
  }
  return Verdict::Swallow;
}

KeyAssignments::Verdict KeyAssignments::SendMediaOrLaunch(const HookSnapshot& now, const KeyRecord& record,
                                                          uint32_t message, Press* press) {
  if (record.steps.empty()) return Verdict::Continue;
  const uint32_t k = record.steps.front().code;
  if (k < kFirstFunctionKeyCode) {
    if (IsKeyDownMessage(message)) {
      SendKey(k, false);
      if (press) press->sent = k;
    }
    return Verdict::Swallow;
  }
  for (const FunctionKeyAction& action : now.functionKeys) {
    if (action.code != k) continue;
    // Every key-down, auto-repeats included, starts the program once more,
    // from the UI thread: the key's fate does not wait for the start.
    if (IsKeyDownMessage(message) && services_.shell) {
      RunOnUi([shell = services_.shell, path = action.path, argm = action.argm] { shell->Open(path, argm); });
    }
    return Verdict::Swallow;
  }
  return Verdict::Continue;
}

KeyAssignments::Verdict KeyAssignments::QueueCombination(const KeyRecord& record, uint32_t message) {
  if (IsKeyDownMessage(message)) {
    // An auto-repeat while the combination's downs still wait to be played.
    if (queue_.LastEquals(comboDownMarker_)) return Verdict::Swallow;
    for (const MacroStep& step : record.steps) {
      if (step.state != StepState::Down) continue;
      queue_.Append(step);
      comboDownMarker_ = step;
    }
  } else if (IsKeyUpMessage(message)) {
    for (const MacroStep& step : record.steps) {
      if (step.state != StepState::Down) queue_.Append(step);
    }
    comboDownMarker_ = MacroStep{0, StepState::Up, 0, {}};
  }
  return Verdict::Swallow;
}

void KeyAssignments::SendKey(uint32_t code, bool up, bool extended) {
  uint32_t flags = up ? platform::kKeyEventFKeyUp : 0;
  // A key code with 0x100 names the extended key of its virtual-key code:
  // the keypad's Enter, the right Ctrl, the dedicated arrows.
  if (extended || (code & vk::kExtended) != 0) flags |= platform::kKeyEventFExtendedKey;
  const uint32_t scan = keys_.MapVirtualKeyCode(code & 0xFF, platform::kMapVkVkToVsc);
  keys_.KeybdEvent(static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(scan), flags,
                   platform::kKeyloomExtraInfo);
}

int KeyAssignments::PlayNextStep(ISimpleThread* thread, void*) {
  ISimpleThread& worker = thread ? *thread : services_.thread;
  QueuedStep* step = queue_.Front();
  if (!step) {
    due_.reset();
    return 0;
  }

  const Clock::time_point now = now_();
  if (!due_ || now > *due_ + kMaxLateness) due_ = now;

  if (step->code == LOCK_WORKSTATION_CODE) {
    // No key and no delay: the next step is due at once.
    if (services_.shell) services_.shell->LockWorkStation();
  } else {
    const bool up = step->state.load() == StepState::Up;
    const bool windowsKey = step->code == vk::LeftWin || step->code == vk::RightWin;
    SendKey(step->code, up, windowsKey);
    // The files and the editor keep delays within the bound; a larger number
    // handed in anyway (a "-1" read as 49 days) must not hang playback.
    const uint32_t delay = std::min(step->delay.load(), kMaxStepDelayMs);
    if (delay != 0) {
      const Clock::duration length = std::chrono::milliseconds(delay);
      *due_ += length;
      // Taken after the send, so the gap to the next key is never shorter
      // than the delay less the catch-up, however late this wake-up was.
      const Clock::duration catchUp = std::min<Clock::duration>(kMaxCatchUpPerGap, length / 2);
      const Clock::time_point earliest = now_() + length - catchUp;
      // Cut short by a cancel or Stop: whatever follows is timed from now.
      if (!worker.SleepUntilInterruptible(std::max(*due_, earliest))) due_ = now_();
    }
  }

  queue_.PopFront();
  if (queue_.IsEmpty()) {
    due_.reset();
  } else {
    worker.Wake();
  }
  return 0;
}

// The tickets the hook keeps stay: a cancelled macro no longer waits whole.
bool KeyAssignments::StopPlayback() { return queue_.CancelAll(); }

int KeyAssignments::OnWorkerStopped(ISimpleThread*, void*) {
  keys_.ReleaseAll();
  return 0;
}

}  // namespace keyloom
