// Broken, hostile and unreachable servers: each call ends, and leaves
// nothing open behind it. A body cut short is not returned in part.

#include <dirent.h>

#include <atomic>
#include <thread>

#include "web/web_access.h"
#include "web_test_support.h"

namespace {

int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

TEST_F(WebTest, BodyWithAZeroByte) {
  const std::string body("before\0after", 12);
  LoopbackServer server(Answer(LoopbackServer::Response(200, body)));
  EXPECT_EQ(Web_Access({.url = server.BaseUrl() + "/"}), body);
  EXPECT_EQ(Web_Fetch(server.BaseUrl() + "/"), "before");
}

// A name that cannot resolve anywhere: a label of 64 letters is one more
// than a DNS name may have, so the lookup fails on this machine without a
// query going out, and ".invalid" is never delegated.
std::string UnresolvableHost() { return std::string(64, 'a') + ".invalid"; }

// No answer at all: the send fails. Nothing arrives, so no cookie is new, and
// a given cookie text still goes through the merge.
TEST_F(WebTest, ClosedPortAndUnresolvableNameEndAlike) {
  const std::string addresses[] = {
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
      "http://" + UnresolvableHost() + "/",
  };
  for (const std::string& url : addresses) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Web_Fetch(url), "");
    Text cookies = "a=1;  b=deleted";
    Text newCookies = "stale";
    Text headers = "stale";
    EXPECT_EQ(Web_Access({.url = url, .cookies = &cookies, .newCookies = &newCookies,
                          .responseHeaders = &headers}),
              "");
    EXPECT_EQ(cookies, "a=1");
    EXPECT_EQ(newCookies, "");
    EXPECT_EQ(headers, "");
  }
}

TEST_F(WebTest, UntrustedCertificateIsRefused) {
  LoopbackServer server(Answer(LoopbackServer::Response(200, "secret")), LoopbackServer::Tls::On);
  EXPECT_EQ(Web_Fetch(server.BaseUrl() + "/"), "secret");
  WebTest_TrustOnly("");  // the system's store, which has never heard of the test certificate
  EXPECT_EQ(Web_Fetch(server.BaseUrl() + "/"), "");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WebTest, UnsafeAddressSendsNothing) {
  LoopbackServer server(Answer(LoopbackServer::Response(200, "ok")));
  const std::string port = std::to_string(server.Port());
  const std::string unsafe[] = {
      server.BaseUrl() + "/a\r\nX-Injected: 1",
      server.BaseUrl() + "/a\nX: 1",
      server.BaseUrl() + "/a\rX: 1",
      server.BaseUrl() + std::string("/a\0b", 4),
      "http://user@127.0.0.1:" + port + "/",  // the split's host would not be libcurl's
      server.BaseUrl() + "/" + std::string(size_t{8} << 20, 'a'),  // longer than libcurl takes
  };
  for (const std::string& url : unsafe) {
    SCOPED_TRACE(url.substr(0, 80));
    // Nothing could be set up, so the caller's texts stay as they were passed.
    Text cookies = "keep = me";
    Text newCookies = "mine";
    Text headers = "untouched";
    WebOutcome outcome;
    EXPECT_EQ(Web_Access({.url = url, .cookies = &cookies, .newCookies = &newCookies,
                          .responseHeaders = &headers},
                         &outcome),
              "");
    EXPECT_EQ(cookies, "keep = me");
    EXPECT_EQ(newCookies, "mine");
    EXPECT_EQ(headers, "untouched");
    EXPECT_EQ(outcome.failure, WebFailure::BadAddress);
    EXPECT_EQ(outcome.status, 0);
  }
  EXPECT_EQ(server.Requests().size(), 0u);
  EXPECT_EQ(server.AcceptedConnections(), 0);
}

TEST_F(WebTest, HostileServersEndWithoutAShortenedBody) {
  const std::string partialHead = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  struct Case {
    const char* name;
    LoopbackServer::RawHandler handler;
    size_t bodySize;
  } cases[] = {
      {"silent after the request",
       [](LoopbackConnection& connection) {
         RecordedRequest request;
         connection.ReadRequest(request);
         connection.WaitForClose();
       },
       0},
      {"stalls in the middle of the body",
       [&](LoopbackConnection& connection) {
         RecordedRequest request;
         connection.ReadRequest(request);
         connection.Write(partialHead + "partial");
         connection.WaitForClose();
       },
       0},
      {"resets in the middle of the body",
       [&](LoopbackConnection& connection) {
         RecordedRequest request;
         connection.ReadRequest(request);
         connection.Write(partialHead + "partial");
         connection.Reset();
       },
       0},
      {"endless body without a length",
       [](LoopbackConnection& connection) {
         RecordedRequest request;
         connection.ReadRequest(request);
         connection.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
         const std::string chunk(64 * 1024, 'z');
         while (connection.Write(chunk)) {
         }
       },
       size_t{1} << 20},
  };
  GiveUpOnStallsAfter(kStallAllowance);
  WebLimits limits = WebTest_Limits();
  limits.bodyCap = size_t{1} << 20;
  WebTest_SetLimits(limits);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(std::move(c.handler));
    const Bytes body = Web_Access({.url = server.BaseUrl() + "/"});
    EXPECT_EQ(body.size(), c.bodySize);
  }
}

TEST_F(WebTest, NoDescriptorLeftOpenAfterAThousandCalls) {
  const int before = OpenDescriptors();
  {
    LoopbackServer keepAlive(Answer(LoopbackServer::Response(200, "k")));
    LoopbackServer closing(Answer(LoopbackServer::Response(200, "c", "Connection: close\r\n")));
    LoopbackServer secure(Answer(LoopbackServer::Response(200, "s")), LoopbackServer::Tls::On);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    for (int i = 0; i < 250; ++i) {
      ASSERT_EQ(Web_Fetch(keepAlive.BaseUrl() + "/"), "k");
      ASSERT_EQ(Web_Fetch(closing.BaseUrl() + "/"), "c");
      ASSERT_EQ(Web_Fetch(secure.BaseUrl() + "/"), "s");
      ASSERT_EQ(Web_Fetch(refused), "");
    }
  }
  // The pool may keep a few idle connections to the servers that are gone;
  // a leak would show as hundreds.
  EXPECT_LE(OpenDescriptors(), before + 5);
}

// Calls from several threads at once each get their own answer.
TEST_F(WebTest, CallsFromSeveralThreads) {
  LoopbackServer server([](const RecordedRequest& request) {
    return LoopbackServer::Response(200, request.target);
  });
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
        if (Web_Fetch(server.BaseUrl() + path) != path) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
