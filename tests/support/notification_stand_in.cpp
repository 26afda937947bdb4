#include "notification_stand_in.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <stdexcept>

namespace {

NotificationStandIn& StandIn(void* userdata) { return *static_cast<NotificationStandIn*>(userdata); }

int OnNotify(sd_bus_message* message, void* userdata, sd_bus_error*) {
  // Taken and left without a reply: the caller waits for its own time-out.
  if (!StandIn(userdata).TakeCall()) return 1;
  const char* application = nullptr;
  uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  int result = sd_bus_message_read(message, "susss", &application, &replaces, &icon, &summary, &body);
  if (result < 0) return result;
  ReceivedNotification notification{application, icon, summary, body};
  result = sd_bus_message_skip(message, "asa{sv}i");
  if (result < 0) return result;
  StandIn(userdata).Record(std::move(notification));
  static uint32_t nextId = 0;
  return sd_bus_reply_method_return(message, "u", ++nextId);
}

int OnGetCapabilities(sd_bus_message* message, void* userdata, sd_bus_error*) {
  if (!StandIn(userdata).TakeCall()) return 1;
  if (StandIn(userdata).ReadsMarkup()) {
    return sd_bus_reply_method_return(message, "as", 2, "body", "body-markup");
  }
  return sd_bus_reply_method_return(message, "as", 1, "body");
}

int OnGetServerInformation(sd_bus_message* message, void* userdata, sd_bus_error*) {
  if (!StandIn(userdata).TakeCall()) return 1;
  return sd_bus_reply_method_return(message, "ssss", "stand-in", "parcora tests", "1.0", "1.2");
}

const sd_bus_vtable notificationsVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", OnGetCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", OnGetServerInformation,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

void Require(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(-result));
}

}  // namespace

NotificationStandIn::NotificationStandIn(const std::string& busAddress, Markup markup,
                                         Answers answers)
    : markup_(markup), answers_(answers) {
  Require(sd_bus_new(&bus_), "sd_bus_new");
  Require(sd_bus_set_address(bus_, busAddress.c_str()), "sd_bus_set_address");
  Require(sd_bus_set_bus_client(bus_, 1), "sd_bus_set_bus_client");
  Require(sd_bus_start(bus_), "sd_bus_start");
  Require(sd_bus_add_object_vtable(bus_, &slot_, "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", notificationsVtable, this),
          "sd_bus_add_object_vtable");
  Require(sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0), "sd_bus_request_name");
  thread_ = std::thread([this] { Serve(); });
}

NotificationStandIn::~NotificationStandIn() {
  stopping_ = true;
  thread_.join();
  sd_bus_slot_unref(slot_);
  sd_bus_flush_close_unref(bus_);
}

void NotificationStandIn::Serve() {
  while (!stopping_) {
    int result = sd_bus_process(bus_, nullptr);
    if (result < 0) return;
    // The short wait only bounds how long the destructor waits for the thread.
    if (result == 0) sd_bus_wait(bus_, 50000);
  }
}

void NotificationStandIn::Record(ReceivedNotification notification) {
  std::lock_guard lock(mutex_);
  received_.push_back(std::move(notification));
}

std::vector<ReceivedNotification> NotificationStandIn::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}
