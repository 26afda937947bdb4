#include "window/qt/desktop_notifier_qt.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <atomic>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// A text from a tracking service cannot break a line or move anything.
QString WithoutControls(QString text) {
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  return text;
}

QString EscapeMarkup(const QString& text) {
  QString escaped;
  for (QChar c : text) {
    if (c == QLatin1Char('&')) {
      escaped += QStringLiteral("&amp;");
    } else if (c == QLatin1Char('<')) {
      escaped += QStringLiteral("&lt;");
    } else if (c == QLatin1Char('>')) {
      escaped += QStringLiteral("&gt;");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

QDBusConnection BusOf(const QString& name) { return QDBusConnection(name); }

}  // namespace

QtDesktopNotifier::QtDesktopNotifier() {
  static std::atomic<int> count{0};
  connectionName_ = QStringLiteral("parcora-notifications-%1").arg(++count);
}

QtDesktopNotifier::~QtDesktopNotifier() {
  if (connected_) QDBusConnection::disconnectFromBus(connectionName_);
}

void QtDesktopNotifier::Show(const QString& title, const QString& body) {
  if (!connected_) {
    // A connection of its own, made from the environment of this moment,
    // so that each runtime finds the bus its session has now.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    } else {
      QDBusConnection::connectToBus(QString::fromUtf8(address), connectionName_);
    }
    connected_ = true;
  }
  if (!BusOf(connectionName_).isConnected()) return;
  if (markup_ >= 0) {
    Send(title, body);
    return;
  }
  QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(BusOf(connectionName_).asyncCall(ask), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                   [this, title, body](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     QDBusPendingReply<QStringList> reply = *call;
                     // No service: nothing to show, and the next one asks again.
                     if (reply.isError()) return;
                     markup_ = reply.value().contains(QStringLiteral("body-markup")) ? 1 : 0;
                     Send(title, body);
                   });
}

void QtDesktopNotifier::Send(const QString& title, const QString& body) {
  QString shownBody = WithoutControls(body);
  if (markup_ == 1) shownBody = EscapeMarkup(shownBody);
  QDBusMessage notify = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
  notify << QStringLiteral("Parcora") << 0u << QStringLiteral("parcora") << WithoutControls(title)
         << shownBody << QStringList() << QVariantMap() << -1;
  // The reply (the notification's id) is of no use; an error is ignored.
  BusOf(connectionName_).call(notify, QDBus::NoBlock);
}
