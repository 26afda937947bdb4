#pragma once
// Why a query wrote the error text instead of a report: one kind a script can
// act on and one line a person can read.

#include <string>
#include <string_view>

enum class FailureKind {
  Network,        // could not resolve, connect, shake hands or finish in time
  Http,           // a status other than 200
  NoCompany,      // detection named no company
  NotFound,       // the service knows no trace for the number
  PhoneRequired,  // the courier asks for the phone's last four digits
  Blocked,        // the service refuses this client
  Mismatch,       // the reply is for another number
  Credentials,    // the official API refused the key or the signature
  Unreadable,     // the reply is not what the service sends
};

struct QueryFailure {
  FailureKind kind = FailureKind::Unreadable;
  std::string message;  // UTF-8; never holds the official API's key
};

// "network", "http", "no-company", ...: the names scripts see.
std::string_view Failure_KindName(FailureKind kind);
