#pragma once
// Desktop notifications through org.freedesktop.Notifications on the
// session bus, with sd-bus. The bus is reached with the first notification,
// so a run that has nothing to say never looks for one.
//
// Texts are UTF-8: this is an edge of the program, and the caller has made
// them fit for display (no control characters). Where the notification
// service reads markup in the body, the body's "&", "<" and ">" are escaped,
// so a text from a tracking service cannot style or link anything.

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
