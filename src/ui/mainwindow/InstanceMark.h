#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class QWidget;

namespace keyloom {

// The instance-name property on the main window, from its set-up until it
// goes: by it a second start finds the window to raise. The widget carries
// it as a Qt property on every system; where the system's windows carry
// properties of their own (Windows), the system's window gets one of the
// same name, and keeps it when Qt makes the system's window anew.
class InstanceMark : public QObject {
  Q_OBJECT
 public:
  InstanceMark(QWidget* window, const QString& instanceName);
  // Takes the mark away again. The window outlives the mark.
  ~InstanceMark() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MarkSystemWindow();

  QWidget* window_;
  QByteArray name_;
  uintptr_t marked_ = 0;  // the system's window that carries the mark
};

}  // namespace keyloom
