#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon started with a
// configuration written for it (listening in a fresh directory, no service
// activation, anyone may own any name) and stopped by the destructor.

#include <sys/types.h>

#include <string>

#include "support/temporary_directory.h"

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // For DBUS_SESSION_BUS_ADDRESS, e.g. "unix:path=/tmp/.../bus-...,guid=...".
  const std::string& Address() const { return address_; }

 private:
  TemporaryDirectory directory_;
  std::string address_;
  pid_t pid_ = -1;
};
