#pragma once
// Desktop notifications through org.freedesktop.Notifications on the
// session bus, with sd-bus. The bus is reached with the first notification,
// so a run that has nothing to say never looks for one.
//
// One rule for what a notification shows, whoever sends it: texts are UTF-8
// (a malformed sequence shows as U+FFFD), control characters show as spaces,
// and where the notification service reads markup in the body, the body's
// "&", "<" and ">" are escaped, so a text from a tracking service cannot
// break a line, style or link anything.
//
// A DesktopNotifier waits for the session bus; a program with a window
// posts to a NotificationQueue (notify/notification_queue.h) instead.

#include <string>
#include <string_view>

struct sd_bus;

class DesktopNotifier {
 public:
  explicit DesktopNotifier(std::string applicationName = "Parcora",
                           std::string iconName = "parcora");
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Shows one notification; false with one line in `error` when there is no
  // session bus or nothing on it answers for notifications.
  bool Show(std::string_view title, std::string_view body, std::string& error);

 private:
  bool Connect(std::string& error);
  bool ReadsMarkup();

  std::string applicationName_;
  std::string iconName_;
  sd_bus* bus_ = nullptr;
  int markup_ = -1;  // -1: not asked yet
};

// "&", "<" and ">" as the entities the notification markup knows.
std::string Notify_EscapeMarkup(std::string_view text);
// Well-formed UTF-8 without control characters: malformed sequences become
// U+FFFD, C0 and C1 controls and DEL a space.
std::string Notify_PlainText(std::string_view text);
