#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "actions/HeldKeyTracker.h"
#include "actions/HookSnapshot.h"
#include "actions/IKeyCapture.h"
#include "actions/PlaybackQueue.h"
#include "config/DeviceConfig.h"
#include "macros/IKeyboardHookListener.h"
#include "macros/KeyRecordList.h"
#include "macros/MacroLibrary.h"
#include "platform/KeyInjector.h"
#include "platform/Shell.h"
#include "runtime/ISimpleThread.h"

namespace keyloom {

class SimpleThread;

// A step with this code locks the workstation instead of sending a key.
inline constexpr uint32_t LOCK_WORKSTATION_CODE = 11111;

// The key assignments at work: the keyboard-hook listener, which swallows
// the events of assigned keys and performs their records (single and media
// keys at once, macros and combinations through the PlaybackQueue, programs
// through the UI thread), and the worker's idle callback that plays the
// queue. The main window owns one and hands it the hook events.
//
// The hook's events arrive on the hook's own thread, and their fate is
// decided there, from the HookSnapshot the UI thread last published and the
// keyboard's connection: no key waits for the UI thread. What must happen on
// the UI thread (starting a program, the macro editor's recording) is handed
// to it after the verdict.
class KeyAssignments : public IKeyboardHookListener {
 public:
  struct Services {
    KeyRecordList& records;
    MacroLibrary& library;
    const DeviceConfig& config;
    std::function<bool()> deviceOpen;  // any thread: the main window's HidDevice::IsOpen
    platform::IKeyInjector* injector;  // null: no keys are sent
    platform::IShell* shell;           // null: nothing is started or locked
    ISimpleThread& thread;             // its user lock guards the PlaybackQueue
    // Runs a task on the UI thread later, in the order given; empty: at once,
    // on the calling thread (tests whose hook runs on the UI thread).
    std::function<void(std::function<void()>)> toUi = {};
  };

  // The clock that times playback; tests pass one that moves only when the
  // worker sleeps. Null: the steady clock.
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  explicit KeyAssignments(Services services, Now now = nullptr);
  // Stops the thread it is attached to (its worker calls into this object),
  // then releases every key still held down by playback or a single key.
  ~KeyAssignments() override;
  KeyAssignments(const KeyAssignments&) = delete;
  KeyAssignments& operator=(const KeyAssignments&) = delete;

  // Makes PlayNextStep the worker's idle callback and OnWorkerStopped its
  // stop callback. Call before SimpleThread::Start; `thread` must outlive
  // this object.
  void AttachTo(SimpleThread& thread);

  // The hook listener (the hook's thread, one event at a time). Non-zero
  // swallows the event.
  int OnHookEvent(int* code, uint32_t* message, platform::KBDLLHOOKSTRUCT* event) override;

  // UI thread: the assignments or the programs changed; the hook decides
  // from a copy of them from now on. Call once before the hook is installed.
  void Publish();

  // UI thread: the assignments were replaced as a whole (another profile
  // came into force). Stops what plays, as a click-to-stop release does,
  // so nothing keyloom pressed for the old ones stays down, and publishes.
  // A key held down meanwhile keeps the fate its press got until released.
  void TakeNewAssignments();

  // UI thread: the open macro editor, or null when none is open. While it
  // captures the keyboard, events go to it. Publishes.
  void SetEditor(IKeyCapture* editor);

  // The worker's idle callback: plays the first queued step. Always 0.
  int PlayNextStep(ISimpleThread* thread, void* context);
  // The worker's stop callback: releases what playback left held down.
  int OnWorkerStopped(ISimpleThread* thread, void* context);
  // Sends a key up for every key keyloom holds down; how many there were.
  int ReleaseHeldKeys() { return keys_.ReleaseAll(); }

  // Stops every macro and combination being played or waiting, as a
  // click-to-stop release does: what waits becomes key ups without delay
  // and a delay being slept ends now. Any thread. False when nothing played.
  bool StopPlayback();

  PlaybackQueue& Queue() { return queue_; }
  int32_t StopOnKeyRelease() const { return stopOnKeyRelease_; }
  const MacroStep& ComboDownMarker() const { return comboDownMarker_; }

 private:
  using Clock = std::chrono::steady_clock;

  // What keyloom did with the press of one physical key; its auto-repeats
  // and its release share that fate, whatever changed since (a click-to-stop
  // macro began, the keyboard went away, the macro editor opened).
  struct Press {
    enum class Fate { Passed, Editor, Acted };
    Fate fate = Fate::Passed;
    KeyRecord record;              // Acted: the assignment that took the press
    std::optional<uint32_t> sent;  // a key this press sent down, to send up on release
  };

  // What to do with an event for one record; Continue goes on to the next.
  enum class Verdict { Continue, Pass, Swallow };
  Verdict Apply(const HookSnapshot& now, const KeyRecord& record, uint32_t message,
                const platform::KBDLLHOOKSTRUCT& event, Press* press);
  Verdict PlayMacro(const KeyRecord& record, uint32_t message);
  Verdict SendSingleKey(const KeyRecord& record, uint32_t message, const platform::KBDLLHOOKSTRUCT& event,
                        Press* press);
  Verdict SendMediaOrLaunch(const HookSnapshot& now, const KeyRecord& record, uint32_t message, Press* press);
  Verdict QueueCombination(const KeyRecord& record, uint32_t message);

  int OnPress(const HookSnapshot& now, int32_t key, int code, uint32_t message, const platform::KBDLLHOOKSTRUCT& event);
  int OnRepeat(const HookSnapshot& now, Press& press, int code, uint32_t message, const platform::KBDLLHOOKSTRUCT& event);
  int OnRelease(const HookSnapshot& now, int32_t key, int code, uint32_t message, const platform::KBDLLHOOKSTRUCT& event);
  // The editor captures: its verdict now, the event to it on the UI thread.
  int ToEditor(KeyCapture capture, int code, uint32_t message, const platform::KBDLLHOOKSTRUCT& event);
  std::shared_ptr<const HookSnapshot> Snapshot() const;
  void Store(std::shared_ptr<const HookSnapshot> snapshot);
  void RunOnUi(std::function<void()> task);
  // The release of a press an assignment took: lets go of what the press
  // sent or queued, and stops a click-to-stop macro. Always swallows.
  int FinishPress(const Press& press, uint32_t message, const platform::KBDLLHOOKSTRUCT& event);
  // Sends up the key the press sent down, or queues a combination's releases.
  void LetGo(const Press& press, const platform::KBDLLHOOKSTRUCT& event);
  // A release stops a click-to-stop macro: true when playback was cut short.
  bool CancelOnRelease();
  bool DeviceOpen() const;
  // Sends `code` (virtual-key code in the low byte, 0x100 for an extended key).
  void SendKey(uint32_t code, bool up, bool extended = false);

  Services services_;
  HeldKeyTracker keys_;
  PlaybackQueue queue_;
  SimpleThread* attached_ = nullptr;

  // UI thread only.
  IKeyCapture* editor_ = nullptr;

  // Written on the UI thread, read on the hook's; the lock is held only to
  // swap or copy the pointer.
  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const HookSnapshot> snapshot_;

  // The hook's thread only.
  int32_t stopOnKeyRelease_ = 0;
  MacroStep comboDownMarker_;
  std::map<int32_t, Press> presses_;  // by key code, from press to release
  // The ticket of each macro key's last queued macro: a release while that
  // macro still waits whole queues nothing more, so however often a key is
  // pressed, it has at most its playing macro and one more waiting.
  std::map<int32_t, uint64_t> queuedMacros_;

  Now now_;

  // Worker thread only: when the step being played was due on the
  // schedule; each next step is due its delay after that, so lateness does
  // not add up.
  std::optional<Clock::time_point> due_;
};

}  // namespace keyloom
