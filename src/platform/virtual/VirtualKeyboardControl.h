#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "platform/ControlPipe.h"
#include "platform/virtual/ControlLineBuffer.h"
#include "platform/virtual/VirtualKeyboard.h"

#ifdef Q_OS_WIN
class QWinEventNotifier;
#else
class QSocketNotifier;
#endif

namespace keyloom::platform {

// Lets a person or a script outside the process handle the virtual keyboard
// while keyloom runs: commands written one per line into a named pipe
// (KEYLOOM_VIRTUAL_KEYBOARD_CONTROL), e.g. `echo unplug > "$pipe"`, or on
// Windows `echo unplug> \\.\pipe\keyloom` (see platform/ControlPipe.h).
//   unplug | plug | replug
//   firmware <major>.<minor>
//   fail-opens on|off    fail-features on|off    hold-writes on|off
//   release-writes
//   down <key> | up <key> | tap <key>   (a name as the recorder shows it, in
//                                        any letter case, or a virtual-key
//                                        number, decimal or 0x hex)
// A line not understood gets one line on standard error and changes nothing;
// so does a line longer than ControlLineBuffer::kMaxLineBytes, which is not
// carried out at all.
//
// The pipe must be the user's own: on Linux a named pipe that belongs to
// them and that nobody else may open; anything else (a regular file, a
// device, a link, a pipe others may write to) is refused with one line on
// standard error, and the control does not listen. On Windows keyloom
// serves the pipe itself, to the user's own processes, and refuses a name
// another program serves already.
class VirtualKeyboardControl : public QObject {
  Q_OBJECT
 public:
  // Creates the pipe (on Linux mode 0600, when it does not exist yet).
  VirtualKeyboardControl(VirtualKeyboard& keyboard, const std::string& pipePath, QObject* parent = nullptr);
  ~VirtualKeyboardControl() override;

  bool Listening() const { return pipe_ != nullptr; }

  // Carries out one command line; false when it is not understood or cannot
  // be carried out, with the reason in `error` when given.
  static bool Apply(VirtualKeyboard& keyboard, const std::string& line, std::string* error = nullptr);

 private:
  void OnReadable();

  VirtualKeyboard& keyboard_;
  std::unique_ptr<IControlPipe> pipe_;
  // What wakes the event loop when the pipe has something: its descriptor
  // on Linux, its event handle on Windows.
#ifdef Q_OS_WIN
  QWinEventNotifier* notifier_ = nullptr;
#else
  QSocketNotifier* notifier_ = nullptr;
#endif
  ControlLineBuffer lines_;
};

}  // namespace keyloom::platform
