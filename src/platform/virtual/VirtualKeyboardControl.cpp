#include "platform/virtual/VirtualKeyboardControl.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "platform/PrintableText.h"

namespace keyloom::platform {
namespace {

bool Switch(const std::string& word, bool& on) {
  if (word == "on") on = true;
  else if (word == "off") on = false;
  else return false;
  return true;
}

}  // namespace

VirtualKeyboardControl::VirtualKeyboardControl(VirtualKeyboard& keyboard, const std::string& pipePath,
                                               QObject* parent)
    : QObject(parent), keyboard_(keyboard) {
  std::string why;
  pipe_ = OpenControlPipe(pipePath, &why);
  if (!pipe_) {
    std::fprintf(stderr, "virtual keyboard: not listening on %s: %s\n", PrintableText(pipePath).c_str(),
                 why.c_str());
    return;
  }
#ifdef Q_OS_WIN
  notifier_ = new QWinEventNotifier(reinterpret_cast<Qt::HANDLE>(pipe_->Handle()), this);
  connect(notifier_, &QWinEventNotifier::activated, this, [this] { OnReadable(); });
#else
  notifier_ = new QSocketNotifier(static_cast<qintptr>(pipe_->Handle()), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
#endif
}

VirtualKeyboardControl::~VirtualKeyboardControl() {
  // The notifier goes before the pipe it watches.
  delete notifier_;
}

void VirtualKeyboardControl::OnReadable() {
  const auto onLine = [this](std::string_view line) {
    std::string error;
    if (!line.empty() && !Apply(keyboard_, std::string(line), &error)) {
      std::fprintf(stderr, "virtual keyboard: %s\n", PrintableText(error).c_str());
    }
  };
  const auto onOverlong = [](std::string_view head) {
    std::fprintf(stderr, "virtual keyboard: ignored a line longer than %zu bytes (\"%s...\")\n",
                 ControlLineBuffer::kMaxLineBytes, PrintableText(head).c_str());
  };
  // A writer that never stops must not hold the event loop: a bounded bite
  // per wake-up, and the notifier fires again while more is waiting.
  char buffer[4096];
  for (int bite = 0; bite < 16; ++bite) {
    size_t got = 0;
    std::string why;
    switch (pipe_->Read(buffer, sizeof buffer, &got, &why)) {
      case IControlPipe::ReadResult::Data:
        lines_.Feed(std::string_view(buffer, got), onLine, onOverlong);
        break;
      case IControlPipe::ReadResult::Drained:
        return;
      case IControlPipe::ReadResult::Ended:
        // It would wake the notifier again at once, for ever.
        std::fprintf(stderr, "virtual keyboard: stopped listening: %s\n", why.c_str());
        notifier_->setEnabled(false);
        return;
    }
  }
}

bool VirtualKeyboardControl::Apply(VirtualKeyboard& keyboard, const std::string& line, std::string* error) {
  const auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::istringstream words(line);
  std::string command, argument, extra;
  words >> command;
  // "other tap F5": typed on another keyboard of the desk.
  const bool other = command == "other";
  if (other) words >> command;
  if (command == "down" || command == "up" || command == "tap") {
    // Key names may hold spaces ("Pad Enter"): the key is the rest of the line.
    std::string key;
    std::getline(words >> std::ws, key);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r')) key.pop_back();
    uint32_t code = 0;
    if (key.empty()) return fail("no key in \"" + line + "\"");
    if (!keyboard.FindKey(key, &code)) return fail("unknown key \"" + key + "\"");
    const auto type = [&keyboard, other](uint32_t key, bool down) {
      return other ? keyboard.TypeKeyOnOtherKeyboard(key, down) : keyboard.TypeKey(key, down);
    };
    const bool typed = command == "tap" ? type(code, true) && type(code, false) : type(code, command == "down");
    if (!typed) return fail("the keyboard is unplugged; \"" + line + "\" typed nothing");
    return true;
  }
  if (other) return fail("unknown command \"" + line + "\"");
  words >> argument >> extra;
  if (!extra.empty()) return fail("unknown command \"" + line + "\"");
  bool on = false;
  if (command == "unplug" && argument.empty()) {
    keyboard.Unplug();
  } else if (command == "plug" && argument.empty()) {
    keyboard.Plug();
  } else if (command == "replug" && argument.empty()) {
    keyboard.Unplug();
    keyboard.Plug();
  } else if (command == "release-writes" && argument.empty()) {
    keyboard.ReleaseHeldWrites();
  } else if (command == "firmware") {
    // "<major>.<minor>", each a byte; from_chars, unlike scanf, cannot overflow.
    uint8_t major = 0, minor = 0;
    const char* end = argument.data() + argument.size();
    const auto first = std::from_chars(argument.data(), end, major);
    const bool ok = first.ec == std::errc() && first.ptr != end && *first.ptr == '.' &&
                    std::from_chars(first.ptr + 1, end, minor).ec == std::errc() &&
                    std::from_chars(first.ptr + 1, end, minor).ptr == end;
    if (!ok) return fail("unknown command \"" + line + "\"");
    keyboard.SetFirmwareVersion(major, minor);
  } else if (command == "fail-opens" && Switch(argument, on)) {
    keyboard.SetFailOpens(on);
  } else if (command == "fail-features" && Switch(argument, on)) {
    keyboard.SetFailFeatureTransfers(on);
  } else if (command == "hold-writes" && Switch(argument, on)) {
    keyboard.SetHoldWrites(on);
  } else {
    return fail("unknown command \"" + line + "\"");
  }
  return true;
}

}  // namespace keyloom::platform
