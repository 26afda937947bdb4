#include "failure_words.h"

namespace {

// The body cap as a person reads it: "16 MiB".
std::string SizeText(size_t bytes, Phrasing phrasing) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) {
    return Cli_Phrase(phrasing, "%s MiB", {std::to_string(bytes >> 20)});
  }
  if (bytes >= 1024 && bytes % 1024 == 0) {
    return Cli_Phrase(phrasing, "%s KiB", {std::to_string(bytes >> 10)});
  }
  return Cli_Phrase(phrasing, "%s bytes", {std::to_string(bytes)});
}

// The service's own words, when it had any, after a reason that has a
// form with them ("...: %s") and one without.
std::string WithWords(const QueryFailure& failure, Phrasing phrasing, const char* alone,
                      const char* withWords) {
  if (failure.serviceMessage.empty()) return Cli_Phrase(phrasing, alone);
  return Cli_Phrase(phrasing, withWords, {failure.serviceMessage});
}

std::string NetworkLine(const QueryFailure& failure, Phrasing phrasing) {
  if (failure.web == WebFailure::None) return Cli_Phrase(phrasing, "could not reach the service");
  return Cli_DescribeWebFailure(failure.web, failure.host, phrasing);
}

std::string HttpLine(const QueryFailure& failure, Phrasing phrasing) {
  if (failure.httpStatus == 0) {
    return Cli_Phrase(phrasing, "the service answered with an HTTP error");
  }
  const std::string status = std::to_string(failure.httpStatus);
  if (failure.host.empty()) return Cli_Phrase(phrasing, "the server answered HTTP %s", {status});
  return Cli_Phrase(phrasing, "%s answered HTTP %s", {failure.host, status});
}

std::string UnreadableLine(const QueryFailure& failure, std::string_view number,
                           Phrasing phrasing) {
  if (failure.web != WebFailure::None) {
    return Cli_DescribeWebFailure(failure.web, failure.host, phrasing);
  }
  if (!failure.echoedNumber.empty() && failure.echoedNumber == number) {
    return Cli_Phrase(phrasing, "the reply's echo of the number could not be read");
  }
  return Cli_Phrase(phrasing, "the reply is not the service's JSON");
}

}  // namespace

std::string Cli_DescribeWebFailure(WebFailure failure, const std::string& given,
                                   Phrasing phrasing) {
  const std::string host = given.empty() ? Cli_Phrase(phrasing, "the server") : given;
  switch (failure) {
    case WebFailure::None:
      return {};
    case WebFailure::BadAddress:
      return Cli_Phrase(phrasing, "cannot fetch the address given for %s", {host});
    case WebFailure::CouldNotResolve:
      return Cli_Phrase(phrasing, "could not resolve host %s", {host});
    case WebFailure::CouldNotConnect:
      return Cli_Phrase(phrasing, "could not connect to %s", {host});
    case WebFailure::TlsRefused:
      return Cli_Phrase(phrasing, "TLS handshake with %s refused", {host});
    case WebFailure::TimedOut:
      return Cli_Phrase(phrasing, "timed out waiting for %s", {host});
    case WebFailure::TooLarge:
      return Cli_Phrase(phrasing, "reply from %s larger than %s",
                        {host, SizeText(Web_BodyCap(), phrasing)});
    case WebFailure::TransferFailed:
      return Cli_Phrase(phrasing, "transfer from %s failed", {host});
  }
  return {};
}

std::string Cli_DescribeFailure(const QueryFailure& failure, std::string_view number,
                                Phrasing phrasing) {
  // The official API's refusals all say the same, with its code and words.
  if (failure.serviceCode) {
    return Cli_Phrase(phrasing, "the service refused the query (code %s): %s",
                      {*failure.serviceCode, failure.serviceMessage});
  }
  switch (failure.kind) {
    case FailureKind::Network:
      return NetworkLine(failure, phrasing);
    case FailureKind::Http:
      return HttpLine(failure, phrasing);
    case FailureKind::NoCompany:
      return Cli_Phrase(phrasing,
                        "the service could not tell which courier the number belongs to; "
                        "name one with --company");
    case FailureKind::NotFound:
      if (number.empty()) {
        return Cli_Phrase(phrasing, "no number given; an empty number is never sent");
      }
      return WithWords(failure, phrasing, CLI_MESSAGE("the service knows no trace for this number"),
                       CLI_MESSAGE("the service knows no trace for this number: %s"));
    case FailureKind::PhoneRequired:
      return WithWords(
          failure, phrasing,
          CLI_MESSAGE("the courier asks for the last four digits of a phone number (--phone)"),
          CLI_MESSAGE("the courier asks for the last four digits of a phone number (--phone): %s"));
    case FailureKind::Blocked:
      return WithWords(failure, phrasing, CLI_MESSAGE("the service refuses this client for now"),
                       CLI_MESSAGE("the service refuses this client for now: %s"));
    case FailureKind::Mismatch:
      if (failure.echoedNumber.empty()) {
        return Cli_Phrase(phrasing, "the reply is for another number");
      }
      return Cli_Phrase(phrasing, "the reply is for %s, not %s", {failure.echoedNumber, number});
    case FailureKind::Credentials:
      if (failure.notSigned) {
        return Cli_Phrase(phrasing,
                          "the query could not be signed (this system's cryptography library "
                          "offers no MD5), so it was not sent");
      }
      return WithWords(failure, phrasing,
                       CLI_MESSAGE("the service refused the account or the signature"),
                       CLI_MESSAGE("the service refused the account or the signature: %s"));
    case FailureKind::Unreadable:
      return UnreadableLine(failure, number, phrasing);
  }
  return Cli_Phrase(phrasing, "the query failed");
}
