#include "query/query_failure.h"

std::string_view Failure_KindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::Network: return "network";
    case FailureKind::Http: return "http";
    case FailureKind::NoCompany: return "no-company";
    case FailureKind::NotFound: return "not-found";
    case FailureKind::PhoneRequired: return "phone-required";
    case FailureKind::Blocked: return "blocked";
    case FailureKind::Mismatch: return "mismatch";
    case FailureKind::Credentials: return "credentials";
    case FailureKind::Unreadable: return "unreadable";
  }
  return "unreadable";
}

std::optional<FailureKind> Failure_KindFromName(std::string_view name) {
  for (FailureKind kind : AllFailureKinds) {
    if (Failure_KindName(kind) == name) return kind;
  }
  return std::nullopt;
}
