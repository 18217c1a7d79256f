#include "platform/windows/WindowsDeviceNotifier.h"

#include <QString>

namespace keyloom::platform::windows {

WindowsDeviceNotifier::WindowsDeviceNotifier(QObject* parent)
    : DeviceNotifier(parent),
      // The window calls back from this thread's message dispatch only, and
      // goes before the notifier's signals do.
      window_(std::make_unique<DeviceChangeWindow>([this](const DeviceInterfaceChange& change) {
        emit deviceChanged(change.event, QString::fromStdWString(change.path));
      })) {}

WindowsDeviceNotifier::~WindowsDeviceNotifier() = default;

}  // namespace keyloom::platform::windows
