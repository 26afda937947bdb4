#include "web/http_transfer.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "web/curl_handles.h"
#include "web/web_test_hooks.h"

namespace {

// The response header block a server may send before the transfer is ended.
constexpr size_t kHeaderCap = size_t{1} << 20;

struct Sink {
  CURL* easy = nullptr;
  HttpOutcome* outcome = nullptr;
  size_t bodyCap = 0;
  size_t headerBytes = 0;
  std::chrono::steady_clock::duration stallTimeout{};
  curl_off_t bytesMoved = -1;
  std::chrono::steady_clock::time_point lastMove{};
  // Which of our own limits ended the transfer, if one did: libcurl reports
  // each only as a callback's refusal.
  bool stalled = false;
  bool bodyOverCap = false;
};

// Ends a transfer that has moved no byte for the stall time-out. libcurl's
// low-speed limit would not do: it averages over a window, so a few bytes
// followed by silence keep a transfer alive for several seconds more.
int WatchForStall(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* sink = static_cast<Sink*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Header lines count as movement too; libcurl's figures hold only bodies.
  const curl_off_t moved = downloaded + uploaded + static_cast<curl_off_t>(sink->headerBytes);
  if (moved != sink->bytesMoved) {
    sink->bytesMoved = moved;
    sink->lastMove = now;
    return 0;
  }
  sink->stalled = now - sink->lastMove > sink->stallTimeout;
  return sink->stalled ? 1 : 0;
}

// libcurl callbacks report failure by their return value; nothing may throw
// through them, so each catches everything.
size_t TakeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t length = size * count;
  try {
    Bytes& body = sink->outcome->body;
    if (body.empty() && body.capacity() < 4096) {
      // Room for the announced length up front: growth by doubling would
      // briefly hold the old and the new buffer, near three times the body.
      curl_off_t announced = -1;
      curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      if (announced > 0) body.reserve(std::min(static_cast<size_t>(announced), sink->bodyCap));
    }
    const size_t room = sink->bodyCap - std::min(sink->bodyCap, body.size());
    body.append(data, std::min(length, room));
    // A short count ends the transfer: a body sent without Content-Length is
    // not stopped by libcurl's own size limit.
    if (length <= room) return length;
    sink->bodyOverCap = true;
    return 0;
  } catch (...) {
    return 0;
  }
}

size_t TakeHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t length = size * count;
  try {
    sink->headerBytes += length;
    if (sink->headerBytes > kHeaderCap) return 0;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) return length;
    // libcurl ends a line at its line feed only: a lone carriage return, a
    // zero byte or another control byte inside it comes through as it was
    // sent. Left there, a Set-Cookie value would carry it into the caller's
    // cookie text and on into the next request's Cookie line, where a server
    // that ends lines at a lone CR reads what follows as a header of its own.
    std::string cleaned(line);
    for (char& c : cleaned) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && byte != '\t') || byte == 0x7f) c = ' ';
    }
    Text& headers = sink->outcome->headers;
    // Each status line starts a new response (an interim 1xx, a proxy's
    // tunnel answer); only the last one is kept.
    if (line.substr(0, 5) == "HTTP/") {
      headers.clear();
    } else if (!headers.empty()) {
      headers += "\r\n";
    }
    headers += cleaned;
    return length;
  } catch (...) {
    return 0;
  }
}

// Every libcurl result the program can meet, read as the reason the exchange
// gave no complete answer.
WebFailure FailureOf(CURLcode code, const Sink& sink) {
  if (sink.bodyOverCap) return WebFailure::TooLarge;
  if (sink.stalled) return WebFailure::TimedOut;
  switch (code) {
    case CURLE_OK:
      return WebFailure::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return WebFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return WebFailure::CouldNotResolve;
    case CURLE_COULDNT_CONNECT:
      return WebFailure::CouldNotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return WebFailure::TlsRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return WebFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return WebFailure::TooLarge;
    default:
      return WebFailure::TransferFailed;
  }
}

}  // namespace

HttpOutcome Http_Perform(const HttpHop& hop) {
  // libcurl does not support one shared connection pool in transfers running
  // at the same time on several threads, so transfers take turns. The program
  // fetches one page at a time anyway; the lock only matters when calls come
  // from several threads at once.
  static std::mutex oneTransferAtATime;
  std::lock_guard turn(oneTransferAtATime);

  HttpOutcome outcome;
  EasyHandle easy;
  HeaderList headers(hop.headerLines);
  // libcurl would add a Proxy-Connection line of its own to proxied requests.
  HeaderList proxyHeaders({"Proxy-Connection:"});
  if (!easy || headers.failed() || proxyHeaders.failed()) {
    outcome.failure = WebFailure::TransferFailed;
    return outcome;
  }
  CURL* handle = easy.get();

  const WebLimits limits = WebTest_Limits();
  Sink sink;
  sink.easy = handle;
  sink.outcome = &outcome;
  sink.bodyCap = limits.bodyCap;
  sink.stallTimeout = limits.stallTimeout;

  // An option libcurl refuses means the request cannot be made as asked (an
  // address longer than it takes, say): nothing is sent. The first refusal
  // is kept; the calls stay at their sites so that libcurl's compile-time
  // check of each option's type applies.
  CURLcode refused = CURLE_OK;
  const auto check = [&refused](CURLcode code) {
    if (refused == CURLE_OK) refused = code;
  };
  if (curl_easy_setopt(handle, CURLOPT_URL, hop.url.c_str()) != CURLE_OK) {
    outcome.failure = WebFailure::BadAddress;
    return outcome;
  }
  check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
  check(curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L));
  check(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()));
  check(curl_easy_setopt(handle, CURLOPT_USERAGENT, hop.agent.c_str()));

  // An empty proxy text keeps out any proxy named in the environment, and an
  // empty no-proxy list keeps the environment from exempting hosts.
  check(curl_easy_setopt(handle, CURLOPT_PROXY, hop.proxy.c_str()));
  check(curl_easy_setopt(handle, CURLOPT_NOPROXY, ""));
  check(curl_easy_setopt(handle, CURLOPT_PROXYHEADER, proxyHeaders.get()));

  if (hop.cookieStore) check(curl_easy_setopt(handle, CURLOPT_COOKIEFILE, ""));

  if (hop.post) {
    static const Bytes kNoBody;
    const Bytes& body = hop.body != nullptr ? *hop.body : kNoBody;
    check(curl_easy_setopt(handle, CURLOPT_POST, 1L));
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data()));
  }

  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
  check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
  const std::string trusted = WebTest_TrustedCertificateFile();
  if (!trusted.empty()) {
    check(curl_easy_setopt(handle, CURLOPT_CAINFO, trusted.c_str()));
    check(curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr));
  }

  check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connectTimeout.count())));
  // The stall watch alone lets a server that sends a byte now and then keep
  // the caller waiting for ever; this bounds the whole transfer, name lookup
  // and connection included. A deadline already past still gets a
  // millisecond, as 0 would mean no limit at all.
  const auto now = std::chrono::steady_clock::now();
  const auto deadline =
      hop.deadline == std::chrono::steady_clock::time_point{} ? now + limits.transferTimeout
                                                              : hop.deadline;
  const auto allowance = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
  check(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                         std::max<long>(1, static_cast<long>(allowance.count()))));
  check(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L));
  check(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, WatchForStall));
  check(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &sink));

  check(curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 256L * 1024));
  check(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, TakeBody));
  check(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink));
  check(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, TakeHeader));
  check(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &sink));
  if (refused != CURLE_OK) {
    outcome.failure = FailureOf(refused, sink);
    return outcome;
  }

  outcome.setUp = true;
  outcome.failure = FailureOf(curl_easy_perform(handle), sink);
  // A body that ends before its end (a Content-Length or a chunk cut short,
  // a connection reset or stalled midway) is no reply at all: what arrived
  // of it is dropped, so no caller can take the shorter text for the whole.
  // A body over the cap is kept up to the cap and reported as too large.
  if (outcome.failure != WebFailure::None && outcome.failure != WebFailure::TooLarge) {
    Bytes().swap(outcome.body);
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
  const char* location = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    outcome.redirectUrl = location;
  }
  return outcome;
}
