#pragma once
// Desktop notifications through org.freedesktop.Notifications with QtDBus,
// without ever blocking the window thread: the service's capabilities are
// asked asynchronously once, and each notification is sent when they are
// known. Where there is no session bus or nothing on it owns the name, the
// calls fail quietly and nothing is shown.

#include <QObject>
#include <QString>

class QtDesktopNotifier : public QObject {
 public:
  QtDesktopNotifier();
  ~QtDesktopNotifier() override;  // leaves the connection of its own

  // UTF-8 texts as the desktop shows them; control characters become
  // spaces, and where the service reads markup the body is escaped.
  void Show(const QString& title, const QString& body);

 private:
  void Send(const QString& title, const QString& body);

  QString connectionName_;
  bool connected_ = false;
  int markup_ = -1;  // -1: not known yet
};
