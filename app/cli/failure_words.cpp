#include "failure_words.h"

namespace {

// The body cap as a person reads it: "16 MiB".
std::string SizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) {
    return std::to_string(bytes >> 20) + " MiB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// ": " and the service's own words, when it had any.
std::string Words(const QueryFailure& failure) {
  return failure.serviceMessage.empty() ? std::string() : ": " + failure.serviceMessage;
}

std::string NetworkLine(const QueryFailure& failure) {
  if (failure.web == WebFailure::None) return "could not reach the service";
  return Cli_DescribeWebFailure(failure.web, failure.host);
}

std::string HttpLine(const QueryFailure& failure) {
  if (failure.httpStatus == 0) return "the service answered with an HTTP error";
  const std::string host = failure.host.empty() ? std::string("the server") : failure.host;
  return host + " answered HTTP " + std::to_string(failure.httpStatus);
}

std::string UnreadableLine(const QueryFailure& failure, std::string_view number) {
  if (failure.web != WebFailure::None) return Cli_DescribeWebFailure(failure.web, failure.host);
  if (!failure.echoedNumber.empty() && failure.echoedNumber == number) {
    return "the reply's echo of the number could not be read";
  }
  return "the reply is not the service's JSON";
}

}  // namespace

std::string Cli_DescribeWebFailure(WebFailure failure, const std::string& given) {
  const std::string host = given.empty() ? std::string("the server") : given;
  switch (failure) {
    case WebFailure::None:
      return {};
    case WebFailure::BadAddress:
      return "cannot fetch the address given for " + host;
    case WebFailure::CouldNotResolve:
      return "could not resolve host " + host;
    case WebFailure::CouldNotConnect:
      return "could not connect to " + host;
    case WebFailure::TlsRefused:
      return "TLS handshake with " + host + " refused";
    case WebFailure::TimedOut:
      return "timed out waiting for " + host;
    case WebFailure::TooLarge:
      return "reply from " + host + " larger than " + SizeText(Web_BodyCap());
    case WebFailure::TransferFailed:
      return "transfer from " + host + " failed";
  }
  return {};
}

std::string Cli_DescribeFailure(const QueryFailure& failure, std::string_view number) {
  // The official API's refusals all say the same, with its code and words.
  if (failure.serviceCode) {
    return "the service refused the query (code " + *failure.serviceCode +
           "): " + failure.serviceMessage;
  }
  switch (failure.kind) {
    case FailureKind::Network:
      return NetworkLine(failure);
    case FailureKind::Http:
      return HttpLine(failure);
    case FailureKind::NoCompany:
      return "the service could not tell which courier the number belongs to; "
             "name one with --company";
    case FailureKind::NotFound:
      if (number.empty()) return "no number given; an empty number is never sent";
      return "the service knows no trace for this number" + Words(failure);
    case FailureKind::PhoneRequired:
      return "the courier asks for the last four digits of a phone number (--phone)" +
             Words(failure);
    case FailureKind::Blocked:
      return "the service refuses this client for now" + Words(failure);
    case FailureKind::Mismatch:
      if (failure.echoedNumber.empty()) return "the reply is for another number";
      return "the reply is for " + failure.echoedNumber + ", not " + std::string(number);
    case FailureKind::Credentials:
      if (failure.notSigned) {
        return "the query could not be signed (this system's cryptography library offers no "
               "MD5), so it was not sent";
      }
      return "the service refused the account or the signature" + Words(failure);
    case FailureKind::Unreadable:
      return UnreadableLine(failure, number);
  }
  return "the query failed";
}
