#pragma once
// A stand-in for the desktop's notification service: it owns
// org.freedesktop.Notifications on a (private) session bus, answers Notify,
// GetCapabilities and GetServerInformation as a real one does, and records
// every notification it was asked to show. A hung one takes every call and
// never answers.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

struct ReceivedNotification {
  std::string applicationName;
  std::string icon;
  std::string summary;
  std::string body;
};

class NotificationStandIn {
 public:
  enum class Markup { Plain, BodyMarkup };
  enum class Answers { AtOnce, Never };

  // The name is owned when the constructor returns.
  explicit NotificationStandIn(const std::string& busAddress, Markup markup = Markup::Plain,
                               Answers answers = Answers::AtOnce);
  ~NotificationStandIn();
  NotificationStandIn(const NotificationStandIn&) = delete;
  NotificationStandIn& operator=(const NotificationStandIn&) = delete;

  std::vector<ReceivedNotification> Received() const;
  // Every method call that came in, answered or not.
  int Calls() const { return calls_; }

  // The bus callbacks; public only for the C vtable.
  void Record(ReceivedNotification notification);
  bool ReadsMarkup() const { return markup_ == Markup::BodyMarkup; }
  // Counts the call; false when it is to go unanswered.
  bool TakeCall() {
    ++calls_;
    return answers_ == Answers::AtOnce;
  }

 private:
  void Serve();

  Markup markup_;
  Answers answers_;
  std::atomic<int> calls_{0};
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<ReceivedNotification> received_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
