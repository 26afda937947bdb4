// Why an exchange gave no complete answer, read from real faults on the
// loopback: each kind of failure, the status and host that come with it, and
// the line a user is shown. The body is the same with or without an outcome.

#include <functional>
#include <memory>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/cli/failure_words.h"
#include "web/web_access.h"
#include "web_test_support.h"

namespace {

using namespace std::chrono_literals;

std::unique_ptr<LoopbackServer> Raw(LoopbackServer::RawHandler handler,
                                    LoopbackServer::Tls tls = LoopbackServer::Tls::Off) {
  return std::make_unique<LoopbackServer>(std::move(handler), tls);
}

std::unique_ptr<LoopbackServer> Plain(std::string response,
                                      LoopbackServer::Tls tls = LoopbackServer::Tls::Off) {
  return std::make_unique<LoopbackServer>(Answer(std::move(response)), tls);
}

TEST_F(WebTest, OutcomeOfEachKindOfFault) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<LoopbackServer>()> start;  // null: no server
    std::function<std::string(const LoopbackServer*)> url;
    WebFailure failure;
    int status;
    std::string host;
    std::string description;
    std::function<void()> limits = {};
    size_t bodySize = 0;
  };
  const std::string loopback = "127.0.0.1";
  const std::string unresolvable = std::string(64, 'a') + ".invalid";  // see web_faults_test.cpp
  const auto base = [](const LoopbackServer* server) { return server->BaseUrl() + "/"; };
  const Case cases[] = {
      {"an answer", [] { return Plain(LoopbackServer::Response(200, "hello")); }, base,
       WebFailure::None, 200, loopback, "", {}, 5},
      {"an error page is an answer too", [] { return Plain(LoopbackServer::Response(404, "gone")); },
       base, WebFailure::None, 404, loopback, "", {}, 4},
      {"closed port", nullptr,
       [](const LoopbackServer*) { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; },
       WebFailure::CouldNotConnect, 0, loopback, "could not connect to 127.0.0.1"},
      {"unresolvable name", nullptr,
       [unresolvable](const LoopbackServer*) { return "http://" + unresolvable + "/x"; },
       WebFailure::CouldNotResolve, 0, unresolvable, "could not resolve host " + unresolvable},
      // The server answers in plain HTTP at once, where the client awaits
      // the TLS handshake.
      {"TLS to a plain-HTTP port",
       [] {
         return Raw([](LoopbackConnection& connection) {
           connection.Write(LoopbackServer::Response(400, "plain"));
         });
       },
       [](const LoopbackServer* server) {
         return "https://127.0.0.1:" + std::to_string(server->Port()) + "/";
       },
       WebFailure::TlsRefused, 0, loopback, "TLS handshake with 127.0.0.1 refused"},
      {"certificate not trusted", [] { return Plain(LoopbackServer::Response(200, "secret"), LoopbackServer::Tls::On); },
       base, WebFailure::TlsRefused, 0, loopback, "TLS handshake with 127.0.0.1 refused",
       [] { WebTest_TrustOnly(""); }},
      {"server silent after the request",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.WaitForClose();
         });
       },
       base, WebFailure::TimedOut, 0, loopback, "timed out waiting for 127.0.0.1",
       [] { GiveUpOnStallsAfter(kStallAllowance); }},
      // A byte every 50 ms for as long as the client listens: never a stall,
      // so only the call's whole allowance ends it.
      {"server that trickles for ever",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\n");
           while (connection.Write("X: y\r\n")) std::this_thread::sleep_for(50ms);
         });
       },
       base, WebFailure::TimedOut, 200, loopback, "timed out waiting for 127.0.0.1",
       [] {
         WebLimits limits = WebTest_Limits();
         limits.transferTimeout = 1000ms;
         WebTest_SetLimits(limits);
       }},
      {"endless body",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
           const std::string chunk(64 * 1024, 'z');
           while (connection.Write(chunk)) {
           }
         });
       },
       base, WebFailure::TooLarge, 200, loopback, "reply from 127.0.0.1 larger than 1 MiB",
       [] {
         WebLimits limits = WebTest_Limits();
         limits.bodyCap = size_t{1} << 20;
         WebTest_SetLimits(limits);
       },
       size_t{1} << 20},
      {"reset in the middle of the body",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
           connection.Reset();
         });
       },
       base, WebFailure::TransferFailed, 200, loopback, "transfer from 127.0.0.1 failed"},
      // A body that ends before its declared end is no reply: none of it is
      // handed on as if it were the whole.
      {"Content-Length body closed short",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
         });
       },
       base, WebFailure::TransferFailed, 200, loopback, "transfer from 127.0.0.1 failed"},
      {"chunk closed before its declared size",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n{\"nu\":\"YT1\"}");
         });
       },
       base, WebFailure::TransferFailed, 200, loopback, "transfer from 127.0.0.1 failed"},
      {"chunked body closed without its last chunk",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nc\r\n{\"nu\":\"YT1\"}\r\n");
         });
       },
       base, WebFailure::TransferFailed, 200, loopback, "transfer from 127.0.0.1 failed"},
      {"chunked body that stalls within a chunk",
       [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n{\"nu\":\"YT1\"}");
           connection.WaitForClose();
         });
       },
       base, WebFailure::TimedOut, 200, loopback, "timed out waiting for 127.0.0.1",
       [] { GiveUpOnStallsAfter(kStallAllowance); }},
      {"a whole chunked body", [] {
         return Raw([](LoopbackConnection& connection) {
           RecordedRequest request;
           connection.ReadRequest(request);
           connection.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "c\r\n{\"nu\":\"YT1\"}\r\n0\r\n\r\n");
         });
       },
       base, WebFailure::None, 200, loopback, "", {}, 12},
      // The hop that ended the exchange names the host.
      {"redirect to a closed port on another host name",
       [] {
         return Plain(Redirect(302, "http://localhost:" + std::to_string(ClosedPort()) + "/"));
       },
       base, WebFailure::CouldNotConnect, 0, "localhost", "could not connect to localhost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebTest_Reset();
    WebTest_TrustOnly(LoopbackServer::CertificatePath());
    if (c.limits) c.limits();
    std::unique_ptr<LoopbackServer> server = c.start ? c.start() : nullptr;
    const std::string url = c.url(server.get());

    WebOutcome outcome;
    const Bytes body = Web_Access({.url = url}, &outcome);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.host, c.host);
    EXPECT_EQ(Cli_DescribeWebFailure(outcome.failure, outcome.host), c.description);
    EXPECT_EQ(body.size(), c.bodySize);
  }
}

TEST_F(WebTest, FetchReportsItsOutcomeAndKeepsItsBody) {
  LoopbackServer server(Answer(LoopbackServer::Response(200, std::string("ab\0cd", 5))));
  WebOutcome outcome{WebFailure::TransferFailed, 7, "stale"};
  EXPECT_EQ(Web_Fetch(server.BaseUrl() + "/", &outcome), "ab");
  EXPECT_EQ(outcome.failure, WebFailure::None);
  EXPECT_EQ(outcome.status, 200);
  EXPECT_EQ(outcome.host, "127.0.0.1");
}

// Listens on a port of 127.0.0.1 for one connection, keeps the first bytes
// the client sends, answers in plain HTTP and closes.
class FirstBytesListener {
 public:
  FirstBytesListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      char bytes[3];
      size_t got = 0;
      while (got < sizeof bytes) {
        const ssize_t n = recv(connection, bytes + got, sizeof bytes - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      first_.assign(bytes, got);
      const std::string answer = LoopbackServer::Response(400, "plain", "Connection: close\r\n");
      send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(connection);
    });
  }
  ~FirstBytesListener() {
    shutdown(listener_, SHUT_RDWR);  // wakes an accept still waiting
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  int Port() const { return port_; }
  // Once a client has come and gone: the bytes it sent first.
  std::string FirstBytes() {
    if (thread_.joinable()) thread_.join();
    return first_;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::string first_;
  std::thread thread_;
};

// A scheme in capitals still means TLS: the first bytes on the wire are a
// TLS handshake record, and a TLS server answers.
TEST_F(WebTest, CapitalSchemeSpeaksTlsOnTheWire) {
  struct Case {
    const char* scheme;
    std::string firstBytes;
  } cases[] = {
      {"HTTPS://", "\x16\x03\x01"},  // a handshake record, as every TLS client opens
      {"https://", "\x16\x03\x01"},
      {"HTTP://", "GET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    std::string firstBytes;
    {
      FirstBytesListener listener;
      Web_Fetch(std::string(c.scheme) + "127.0.0.1:" + std::to_string(listener.Port()) + "/");
      firstBytes = listener.FirstBytes();
    }
    EXPECT_EQ(firstBytes, c.firstBytes);
  }

  LoopbackServer secure([](const RecordedRequest& request) {
    return LoopbackServer::Response(200, "over TLS " + request.target);
  }, LoopbackServer::Tls::On);
  EXPECT_EQ(Web_Fetch("HTTPS://127.0.0.1:" + std::to_string(secure.Port()) + "/Path?Q=1"),
            "over TLS /Path?Q=1");
}

}  // namespace
