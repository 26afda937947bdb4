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
//
// A service that does not answer a call within NotifyAnswerTimeout is given
// up on for the rest of the notifier's life: later notifications fail at
// once instead of waiting again.

#include <chrono>
#include <string>
#include <string_view>

struct sd_bus;

// A notification service answers at once; one that keeps a call waiting this
// long is not going to.
inline constexpr std::chrono::seconds NotifyAnswerTimeout{3};

class DesktopNotifier {
 public:
  explicit DesktopNotifier(std::string applicationName = "Parcora",
                           std::string iconName = "parcora");
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Shows one notification; false with one line in `error` when there is no
  // session bus, nothing on it answers for notifications, or the service
  // was given up on.
  bool Show(std::string_view title, std::string_view body, std::string& error);

 private:
  bool Connect(std::string& error);
  bool ReadsMarkup(std::string& error);
  // Notes a call that went unanswered; true when the result was that.
  bool GaveUpOn(int result);

  std::string applicationName_;
  std::string iconName_;
  sd_bus* bus_ = nullptr;
  int markup_ = -1;  // -1: not asked yet
  bool unanswered_ = false;
};

// "&", "<" and ">" as the entities the notification markup knows.
std::string Notify_EscapeMarkup(std::string_view text);
// Well-formed UTF-8 without control characters: malformed sequences become
// U+FFFD, C0 and C1 controls and DEL a space.
std::string Notify_PlainText(std::string_view text);
