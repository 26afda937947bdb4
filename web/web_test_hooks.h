#pragma once
// Settings that only tests and benchmarks change: whom to trust for https,
// how long to wait, how much to accept. The program never changes these;
// each Web_Access reads the current values.

#include <chrono>
#include <cstddef>
#include <string>

struct WebLimits {
  std::chrono::milliseconds connectTimeout{15000};
  // A transfer that moves no byte this long ends. As long as the call's whole
  // allowance below, so on its own it ends nothing early; tests shorten it
  // to give up on a server that stalls on purpose.
  std::chrono::milliseconds stallTimeout{30000};
  // A transfer still running after this long ends, however steadily bytes
  // trickle in; the redirects a call follows share the one allowance.
  // A call ends within 30 s of its start, so a whole query, two fetches,
  // ends within a minute; the second kept back leaves room for the work
  // after the transfer and for the moment libcurl notices the deadline.
  std::chrono::milliseconds transferTimeout{29000};
  // A real trace reply is a few tens of KiB; this keeps a page that never
  // ends from taking the program's memory.
  size_t bodyCap = size_t{16} << 20;      // bytes kept of one response body
  int maxRedirects = 10;
};

WebLimits WebTest_Limits();
void WebTest_SetLimits(const WebLimits& limits);

// Verifies https peers against this PEM file instead of the system's trust
// store; the empty text goes back to the system's store. Verification of the
// peer and of its host name stays on in every case.
void WebTest_TrustOnly(const std::string& certificateFile);
std::string WebTest_TrustedCertificateFile();

// Back to the program's own settings.
void WebTest_Reset();
