#pragma once
// The main window on the recording runtime, as the query suites use it, with
// the web layer's own limits and every fetched body's size kept. A test that
// needs a misbehaving server given up on sooner shortens a limit for that
// server alone (see WithLimits).

#include <chrono>
#include <string>
#include <vector>

#include "query/query_fixture.h"
#include "web/web_access.h"
#include "web/web_test_hooks.h"
#include "window/query_handlers.h"

class HardeningTest : public QueryFixture {
 protected:
  void SetUp() override {
    QueryFixture::SetUp();
    WebTest_Reset();
    WebTest_TrustOnly(LoopbackServer::CertificatePath());
    runtime.PageSource = [this](const Text& url) {
      Text body = Web_Fetch(url);
      fetchedSizes.push_back(body.size());
      return body;
    };
  }
  void TearDown() override {
    WebTest_Reset();
    QueryFixture::TearDown();
  }

  // Query_Run against the service at base; the report it leaves.
  Text QueryAgainst(const std::string& base) {
    settings.UseService(base);
    Query_Run();
    settings.UseService(service.BaseUrl());
    return Report();
  }

  std::vector<size_t> fetchedSizes;
};

// The frame of a report: start banner first, end banner last.
inline bool IsFramed(const std::string& report) {
  return report.starts_with(StartBanner()) && report.ends_with(EndBanner());
}
