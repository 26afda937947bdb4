#include "notify/desktop_notifier.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/utf8.h"

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* ObjectPath = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

// sd-bus's error and message objects, freed on every path.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
  std::string Describe(int result) const {
    if (sd_bus_error_is_set(&error)) {
      return std::string(error.name) + (error.message ? std::string(": ") + error.message : "");
    }
    return std::strerror(-result);
  }
};

struct Reply {
  sd_bus_message* message = nullptr;
  ~Reply() { sd_bus_message_unref(message); }
};

}  // namespace

std::string Notify_PlainText(std::string_view text) {
  std::string plain = Utf8_Repaired(text);
  std::string shown;
  shown.reserve(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    const auto c = static_cast<unsigned char>(plain[i]);
    const bool c1 = c == 0xC2 && i + 1 < plain.size() &&
                    static_cast<unsigned char>(plain[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      shown += ' ';
      if (c1) ++i;
    } else {
      shown += plain[i];
    }
  }
  return shown;
}

std::string Notify_EscapeMarkup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

DesktopNotifier::DesktopNotifier(std::string applicationName, std::string iconName)
    : applicationName_(std::move(applicationName)), iconName_(std::move(iconName)) {}

DesktopNotifier::~DesktopNotifier() { sd_bus_flush_close_unref(bus_); }

bool DesktopNotifier::Connect(std::string& error) {
  if (bus_) return true;
  int result = sd_bus_open_user(&bus_);
  if (result < 0) {
    bus_ = nullptr;
    error = std::string("cannot reach the session bus (") + std::strerror(-result) + ")";
    return false;
  }
  // sd-bus would wait 25 s for each answer.
  const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(NotifyAnswerTimeout);
  sd_bus_set_method_call_timeout(bus_, static_cast<uint64_t>(timeout.count()));
  return true;
}

bool DesktopNotifier::GaveUpOn(int result) {
  if (result == -ETIMEDOUT) unanswered_ = true;
  return unanswered_;
}

namespace {

std::string Unanswered() {
  return "the notification service did not answer within " +
         std::to_string(NotifyAnswerTimeout.count()) + " s; no more notifications are shown";
}

}  // namespace

// Asked once per connection; a service that does not answer the question
// is taken to show the body as plain text, and one that keeps it waiting is
// given up on.
bool DesktopNotifier::ReadsMarkup(std::string& failure) {
  if (markup_ >= 0) return markup_ == 1;
  markup_ = 0;
  BusError error;
  Reply reply;
  const int result = sd_bus_call_method(bus_, Service, ObjectPath, Interface, "GetCapabilities",
                                        &error.error, &reply.message, "");
  if (result < 0) {
    if (GaveUpOn(result)) failure = Unanswered();
    return false;
  }
  char** capabilities = nullptr;
  if (sd_bus_message_read_strv(reply.message, &capabilities) < 0) return false;
  for (char** capability = capabilities; capability && *capability; ++capability) {
    if (std::strcmp(*capability, "body-markup") == 0) markup_ = 1;
    std::free(*capability);
  }
  std::free(capabilities);
  return markup_ == 1;
}

bool DesktopNotifier::Show(std::string_view title, std::string_view body, std::string& error) {
  if (unanswered_) {
    error = Unanswered();
    return false;
  }
  if (!Connect(error)) return false;
  const std::string summary = Notify_PlainText(title);
  const bool markup = ReadsMarkup(error);
  if (unanswered_) return false;
  std::string text = Notify_PlainText(body);
  if (markup) text = Notify_EscapeMarkup(text);
  BusError busError;
  Reply reply;
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  int result = sd_bus_call_method(
      bus_, Service, ObjectPath, Interface, "Notify", &busError.error, &reply.message,
      "susssasa{sv}i", applicationName_.c_str(), uint32_t{0}, iconName_.c_str(), summary.c_str(),
      text.c_str(), 0u, 1u, "desktop-entry", "s", iconName_.c_str(), int32_t{-1});
  if (result < 0) {
    error = GaveUpOn(result) ? Unanswered()
                             : "no notification service answered on the session bus (" +
                                   busError.Describe(result) + ")";
    return false;
  }
  return true;
}
