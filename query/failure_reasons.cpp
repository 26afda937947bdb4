#include "query/failure_reasons.h"

#include <string>

#include "text/code_page.h"

namespace {

QueryFailure Failure(FailureKind kind, std::string_view utf8) {
  return {kind, Code_Utf8ToAnsi(utf8)};
}

bool Contains(const Text& text, std::string_view utf8) {
  return text.find(Gbk(utf8)) != Text::npos;
}

// The service's ways of turning a scripted client away: an IP block
// message, or a reply whose only entry says nothing was found.
bool IsRefusal(const TraceReplyFacts& trace, const Text& replyText) {
  if (Contains(replyText, "非法访问") || Contains(replyText, "IP禁止访问")) return true;
  return trace.entries.size() == 1 && trace.entries[0].context &&
         Contains(*trace.entries[0].context, "查无结果");
}

// The service's own words, where they say more than "ok".
std::string ServiceSays(const ReplyValue& message) {
  if (!message || message->empty() || *message == "ok") return {};
  return ": " + Code_GbkToUtf8(*message);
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
    return Failure(FailureKind::Http, Code_GbkToUtf8(outcome.host) + " answered HTTP " +
                                          std::to_string(outcome.status));
  }
  return std::nullopt;
}

QueryFailure Failure_OfMismatch(const QueryResult& result, const Text& typedNumber,
                                const ExchangeRecord& detection, const ExchangeRecord& trace,
                                const Text& replyText, bool companyGiven) {
  if (typedNumber.empty()) {
    return Failure(FailureKind::NotFound, "no number given; an empty number is never sent");
  }
  if (auto fault = Failure_OfExchange(detection)) return *fault;
  if (auto fault = Failure_OfExchange(trace)) return *fault;
  const TraceReplyFacts& facts = result.trace;
  if (IsRefusal(facts, replyText)) {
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
    return Failure(FailureKind::Mismatch, "the reply is for " + Code_GbkToUtf8(*facts.number) +
                                              ", not " + Code_GbkToUtf8(typedNumber));
  }
  return Failure(FailureKind::Unreadable, "the reply's echo of the number could not be read");
}
