#pragma once
// What the web suites share: a fixture that trusts the test certificate and
// otherwise keeps the program's own limits, and a few response builders.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/loopback_server.h"
#include "web/web_test_hooks.h"

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebTest_Reset();
    WebTest_TrustOnly(LoopbackServer::CertificatePath());
  }
  void TearDown() override { WebTest_Reset(); }

  // For a test whose server stops sending on purpose and never resumes: the
  // client gives up after this long without a byte. Long against anything a
  // working server does before its first byte, however loaded the machine,
  // and short against the stall, which has no end.
  static void GiveUpOnStallsAfter(std::chrono::milliseconds allowance) {
    WebLimits limits = WebTest_Limits();
    limits.stallTimeout = allowance;
    WebTest_SetLimits(limits);
  }
};

// The stall allowance of the tests whose server goes silent for good.
inline constexpr std::chrono::milliseconds kStallAllowance{3000};

inline LoopbackServer::Handler Answer(std::string response) {
  return [response](const RecordedRequest&) { return response; };
}

inline std::string Redirect(int status, const std::string& location) {
  return LoopbackServer::Response(status, "moved", "Location: " + location + "\r\n");
}

// A port on 127.0.0.1 that nothing listens on.
inline int ClosedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}
