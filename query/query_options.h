#pragma once
// What a caller may choose about a query beyond the window's controls. The
// window always queries with the defaults: the web endpoints, detection, no
// phone digits.

#include <optional>

#include "text/text_primitives.h"

enum class QueryBackend {
  Web,       // the service's web endpoints, as the window uses them
  Official,  // the service's query API for customers with a key
};

// The official API's account: the customer id and the key that signs each
// request. The key is never shown, written or logged.
struct OfficialCredentials {
  Text customer;
  Text key;
};

struct QueryOptions {
  QueryBackend backend = QueryBackend::Web;
  // Skips detection and queries the trace with this company code.
  std::optional<Text> company;
  // The last four digits of the recipient's or sender's phone, which some
  // couriers ask for; empty when not given.
  Text phone;
  OfficialCredentials credentials;
};
