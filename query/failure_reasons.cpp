#include "query/failure_reasons.h"

namespace {

bool Contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// The service's own words, where they say more than "ok".
std::string ServiceWords(const ReplyValue& message) {
  if (!message || *message == "ok") return {};
  return *message;
}

QueryFailure WithWords(FailureKind kind, const TraceReplyFacts& trace) {
  QueryFailure failure{.kind = kind};
  failure.serviceMessage = ServiceWords(trace.message);
  return failure;
}

}  // namespace

bool Reply_IsRefusal(const TraceReplyFacts& trace, std::string_view reply) {
  if (Contains(reply, "非法访问") || Contains(reply, "IP禁止访问")) return true;
  return trace.entries.size() == 1 && trace.entries[0].context &&
         Contains(*trace.entries[0].context, "查无结果");
}

std::optional<QueryFailure> Failure_OfExchange(const ExchangeRecord& exchange) {
  if (!exchange.sent) return std::nullopt;
  const WebOutcome& outcome = exchange.outcome;
  if (outcome.failure != WebFailure::None) {
    const FailureKind kind =
        outcome.failure == WebFailure::TooLarge ? FailureKind::Unreadable : FailureKind::Network;
    return QueryFailure{.kind = kind, .web = outcome.failure, .host = outcome.host};
  }
  if (outcome.status != 200) {
    return QueryFailure{.kind = FailureKind::Http, .host = outcome.host,
                        .httpStatus = outcome.status};
  }
  return std::nullopt;
}

QueryFailure Failure_OfMismatch(const TraceRoad& road, std::string_view typedNumber) {
  // An empty number is never sent.
  if (typedNumber.empty()) return {.kind = FailureKind::NotFound};
  if (auto fault = Failure_OfExchange(road.detection)) return *fault;
  if (auto fault = Failure_OfExchange(road.trace)) return *fault;
  const TraceReplyFacts& facts = road.facts;
  if (Reply_IsRefusal(facts, road.reply)) return WithWords(FailureKind::Blocked, facts);
  if (!road.companyKnown && road.companyCode.empty()) {
    // Detection named no company, or said nothing readable at all.
    return {.kind = road.detection.unreadable ? FailureKind::Unreadable : FailureKind::NoCompany};
  }
  if (!facts.readable) return {.kind = FailureKind::Unreadable};
  if (facts.status == "408") return WithWords(FailureKind::PhoneRequired, facts);
  if (facts.status == "201" || !facts.number || facts.number->empty()) {
    return WithWords(FailureKind::NotFound, facts);
  }
  // The reply names a number: another one, or the one asked for, whose echo
  // the report's cut could not find.
  return {.kind = *facts.number != typedNumber ? FailureKind::Mismatch : FailureKind::Unreadable,
          .echoedNumber = *facts.number};
}
