#include "query/failure_reasons.h"

#include <string>

namespace {

QueryFailure Failure(FailureKind kind, std::string message) { return {kind, std::move(message)}; }

bool Contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// The service's ways of turning a scripted client away: an IP block
// message, or a reply whose only entry says nothing was found.
bool IsRefusal(const TraceReplyFacts& trace, std::string_view reply) {
  if (Contains(reply, "非法访问") || Contains(reply, "IP禁止访问")) return true;
  return trace.entries.size() == 1 && trace.entries[0].context &&
         Contains(*trace.entries[0].context, "查无结果");
}

// The service's own words, where they say more than "ok".
std::string ServiceSays(const ReplyValue& message) {
  if (!message || message->empty() || *message == "ok") return {};
  return ": " + *message;
}

}  // namespace

std::optional<QueryFailure> Failure_OfExchange(const ExchangeRecord& exchange) {
  if (!exchange.sent) return std::nullopt;
  const WebOutcome& outcome = exchange.outcome;
  if (outcome.failure == WebFailure::TooLarge) {
    return Failure(FailureKind::Unreadable, Web_DescribeFailure(outcome));
  }
  if (outcome.failure != WebFailure::None) {
    return Failure(FailureKind::Network, Web_DescribeFailure(outcome));
  }
  if (outcome.status != 200) {
    return Failure(FailureKind::Http, outcome.host + " answered HTTP " +
                                          std::to_string(outcome.status));
  }
  return std::nullopt;
}

QueryFailure Failure_OfMismatch(const QueryResult& result, std::string_view typedNumber,
                                const ExchangeRecord& detection, const ExchangeRecord& trace,
                                std::string_view reply, bool companyGiven) {
  if (typedNumber.empty()) {
    return Failure(FailureKind::NotFound, "no number given; an empty number is never sent");
  }
  if (auto fault = Failure_OfExchange(detection)) return *fault;
  if (auto fault = Failure_OfExchange(trace)) return *fault;
  const TraceReplyFacts& facts = result.trace;
  if (IsRefusal(facts, reply)) {
    return Failure(FailureKind::Blocked,
                   "the service refuses this client for now" + ServiceSays(facts.message));
  }
  if (!companyGiven && result.companyCode.empty()) {
    return Failure(FailureKind::NoCompany,
                   "the service could not tell which courier the number belongs to; "
                   "name one with --company");
  }
  if (!facts.readable) return Failure(FailureKind::Unreadable, "the reply is not the service's JSON");
  if (facts.status == "408") {
    return Failure(FailureKind::PhoneRequired,
                   "the courier asks for the last four digits of a phone number (--phone)" +
                       ServiceSays(facts.message));
  }
  if (facts.status == "201" || !facts.number || facts.number->empty()) {
    return Failure(FailureKind::NotFound,
                   "the service knows no trace for this number" + ServiceSays(facts.message));
  }
  if (*facts.number != typedNumber) {
    return Failure(FailureKind::Mismatch,
                   "the reply is for " + *facts.number + ", not " + std::string(typedNumber));
  }
  return Failure(FailureKind::Unreadable, "the reply's echo of the number could not be read");
}
