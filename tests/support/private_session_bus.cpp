#include "private_session_bus.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace {

// Only keeps a broken daemon from hanging the suite.
constexpr int SafetyLimitMilliseconds = 30000;

}  // namespace

PrivateSessionBus::PrivateSessionBus() : directory_("bus") {
  std::string config = directory_.File("session.conf");
  std::ofstream(config) << "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:dir=" << directory_.Path().string() << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string configArgument = "--config-file=" + config;
  std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArgument.data(),
                             const_cast<char*>("--print-address"), const_cast<char*>("--nofork"),
                             nullptr};
  int failure = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failure != 0) {
    close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start dbus-daemon (package dbus)");
  }

  // The daemon prints its address once it listens.
  std::string printed;
  while (printed.find('\n') == std::string::npos) {
    pollfd wait = {out[0], POLLIN, 0};
    char buffer[256];
    ssize_t got = 0;
    if (poll(&wait, 1, SafetyLimitMilliseconds) <= 0 || (got = read(out[0], buffer, sizeof buffer)) <= 0) {
      close(out[0]);
      throw std::runtime_error("dbus-daemon printed no address");
    }
    printed.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  address_ = printed.substr(0, printed.find('\n'));
}

PrivateSessionBus::~PrivateSessionBus() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}
