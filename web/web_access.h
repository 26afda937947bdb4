#pragma once
// The one routine for an HTTP or HTTPS exchange, and the page fetch built on it.
//
// Every call is synchronous. Failures are silent: a request that cannot be
// made gives an empty body, and so does a transfer that ends before its body
// does (a length or a chunk cut short, a reset, a stall), never the shorter
// part that had arrived. A caller that wants to know why may pass a
// WebOutcome; the body is the same either way.
//
// Every call ends within 30 seconds of its start, whatever the server does
// (redirects included), and keeps at most 16 MiB of a response body.

#include <string>

#include "text/text_primitives.h"

enum class HttpMethod { Get = 0, Post = 1 };

// Every member has an initializer, so a designated initializer may name just
// the ones it sets without a missing-initializer warning.
struct WebRequest {
  Text url{};
  HttpMethod method = HttpMethod::Get;
  Text postText{};
  Bytes postBytes{};          // wins over postText when not empty
  Text* cookies = nullptr;    // nullptr: the process-wide cookie store applies; else the caller's store, updated in place
  Text* newCookies = nullptr;
  Text extraHeaders{};
  Text* responseHeaders = nullptr;
  bool noRedirect = false;
  Text proxy{};
};

// Why an exchange gave no complete answer; libcurl's result codes are mapped to it in one place.
enum class WebFailure { None, BadAddress, CouldNotResolve, CouldNotConnect, TlsRefused, TimedOut, TooLarge, TransferFailed };

struct WebOutcome {
  WebFailure failure = WebFailure::None;
  int status = 0;   // the final response's HTTP status; 0 when no response arrived
  Text host{};      // the host of the hop that ended the exchange
};

// What one exchange brought back: the body, and why it may be incomplete.
struct FetchedPage {
  Bytes body;
  WebOutcome outcome;
};

// Performs one request. When it cannot be set up at all (an address that
// cannot be sent as it is, say), the caller's cookies, new cookies and
// response headers are left exactly as passed.
Bytes Web_Access(const WebRequest& request, WebOutcome* outcome = nullptr);
// Web_Access, with its outcome beside the body.
FetchedPage Web_Exchange(const WebRequest& request);

// GET with every default; the body up to its first zero byte, empty on failure.
Text Web_Fetch(const Text& url, WebOutcome* outcome = nullptr);

// How many bytes of one response body are kept (16 MiB).
size_t Web_BodyCap();
