#pragma once
// Why a query wrote the error text instead of a report: one kind a script can
// act on, and the facts behind it. No sentence is made here: the command line
// words a failure in English, the windows in Chinese, each from these facts.

#include <optional>
#include <string>
#include <string_view>

#include "web/web_access.h"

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

// Each fact is set only where the kind has it; a failure read back from the
// watch list has its kind and the service's words alone. Every member has an
// initializer, so a designated initializer may name just the ones it sets.
struct QueryFailure {
  FailureKind kind = FailureKind::Unreadable;
  // What the exchange ran into: a network failure, or a reply too large
  // (Unreadable); None otherwise.
  WebFailure web = WebFailure::None;
  std::string host{};  // the host of the exchange that failed
  int httpStatus = 0;  // Http: the status it answered
  // The official API's returnCode, when it refused the query.
  std::optional<std::string> serviceCode{};
  // The service's own words about it (UTF-8, a source's keys masked); empty
  // when it said nothing more than "ok".
  std::string serviceMessage{};
  // The number the reply names: Mismatch, or Unreadable when the reply
  // names the number asked for but its echo could not be cut out.
  std::string echoedNumber{};
  // The official API's request could not be signed (no MD5 here), so nothing
  // was sent: Credentials.
  bool notSigned = false;
};

// "network", "http", "no-company", ...: the names scripts see and the watch
// list stores.
std::string_view Failure_KindName(FailureKind kind);
// The kind of a name Failure_KindName gives; nothing for any other text.
std::optional<FailureKind> Failure_KindFromName(std::string_view name);
// Every kind, in the order of the enum.
inline constexpr FailureKind AllFailureKinds[] = {
    FailureKind::Network,  FailureKind::Http,          FailureKind::NoCompany,
    FailureKind::NotFound, FailureKind::PhoneRequired, FailureKind::Blocked,
    FailureKind::Mismatch, FailureKind::Credentials,   FailureKind::Unreadable};
