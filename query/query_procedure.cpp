#include "query/query_procedure.h"

#include <string_view>
#include <utility>

#include "query/failure_reasons.h"
#include "query/method_runs.h"
#include "query/official_api.h"
#include "query/reply_reading.h"
#include "query/secret_mask.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "text/text_between.h"

namespace {

// The body of a request, whole: the readers see a zero byte in it (no JSON
// holds one), while the cuts read it as a page fetch gives it (UpToZero).
std::string Exchange(const QuerySource& source, const WebRequest& request,
                     ExchangeRecord& record) {
  record.sent = true;
  FetchedPage page = source.exchange(request);
  record.outcome = std::move(page.outcome);
  return std::move(page.body);
}

// A body as a page fetch turns it into text: up to its first zero byte.
std::string_view UpToZero(std::string_view body) { return body.substr(0, body.find('\0')); }

// An empty number is never sent: the exchange counts as failed.
std::string FetchForNumber(const QuerySource& source, const Text& number, const Text& address,
                           ExchangeRecord& record) {
  if (number.empty()) return {};
  return Exchange(source, WebRequest{.url = address}, record);
}

bool Echoes(const Text& echoed, const Text& number) { return !number.empty() && echoed == number; }

struct Exchanges {
  ExchangeRecord detection;
  ExchangeRecord trace;
  std::string reply;  // the trace reply as fetched, UTF-8, zero bytes and all
  Text replyText;     // the web endpoints' trace reply in code page 936, which the methods read
  Text echoedNumber;  // as cut from replyText
};

void DetectOnWeb(const QuerySource& source, const SourceSettings& settings, const Text& number,
                 QueryResult& result, Exchanges& exchanges) {
  const std::string detection = FetchForNumber(
      source, number, Query_DetectionAddress(settings.base, number), exchanges.detection);
  // Cut as fetched: the code is the service's own UTF-8, as it goes back out.
  result.companyCode = Text_Between(UpToZero(detection), "[{\"comCode\":\"", "\",\"id\":\"");
  DetectionFacts facts = Reply_ReadDetection(detection);
  result.candidates = std::move(facts.candidates);
  exchanges.detection.unreadable = !facts.readable;
}

void TraceOnWeb(const QuerySource& source, const SourceSettings& settings, QueryResult& result,
                const QueryOptions& options, Exchanges& exchanges) {
  const Text number = source.number();
  Text address = Query_TraceAddress(settings.base, result.companyCode, number);
  if (!options.phone.empty()) address += "&phone=" + Query_PercentEncode(options.phone);
  exchanges.reply = FetchForNumber(source, number, address, exchanges.trace);
  result.trace = Reply_ReadTrace(exchanges.reply);
  // The one conversion to code page 936, for the echo's cut and the methods.
  exchanges.replyText = Code_Utf8ToAnsi(UpToZero(exchanges.reply));
  exchanges.echoedNumber = Text_Between(exchanges.replyText, "\"nu\":\"", "\",\"");
}

// Detection of the official API; a refusal ends the query before the trace.
std::optional<QueryFailure> DetectOfficially(const QuerySource& source,
                                             const SourceSettings& settings, const Text& number,
                                             QueryResult& result, Exchanges& exchanges) {
  const std::string reply = FetchForNumber(
      source, number, Official_DetectionAddress(settings.base, number, settings.official.key),
      exchanges.detection);
  OfficialDetection detection = Official_ReadDetection(reply);
  if (auto& refusal = detection.refusal) {
    refusal->kind = FailureKind::Credentials;
    return refusal;
  }
  result.candidates = std::move(detection.candidates);
  exchanges.detection.unreadable = !detection.readable;
  if (!result.candidates.empty()) result.companyCode = result.candidates.front().code;
  return std::nullopt;
}

std::optional<QueryFailure> TraceOfficially(const QuerySource& source,
                                            const SourceSettings& settings, QueryResult& result,
                                            const QueryOptions& options, Exchanges& exchanges) {
  if (source.number().empty()) return std::nullopt;
  const std::optional<WebRequest> request =
      Official_QueryRequest(settings.base, settings.official, result.companyCode,
                            source.numberAsGiven(), options.phone);
  if (!request) return QueryFailure{.kind = FailureKind::Credentials, .notSigned = true};
  exchanges.reply = Exchange(source, *request, exchanges.trace);
  result.trace = Reply_ReadTrace(exchanges.reply);
  exchanges.echoedNumber = Code_Utf8ToAnsi(result.trace.number.value_or(std::string()));
  return Official_ReadRefusal(exchanges.reply);
}

}  // namespace

QueryResult Query_Perform(QueryKind kind, const QueryOptions& options,
                          const QuerySource& source) {
  QueryResult result;
  result.kind = kind;
  const Text firstNumber = source.number();
  result.number = source.numberAsGiven();
  const SourceSettings settings =
      options.sources.empty() ? Source_BuiltIn(SourceId::Kuaidi100) : options.sources.front();
  const bool official = settings.id == SourceId::Kuaidi100Official;

  Exchanges exchanges;
  std::optional<QueryFailure> refusal;
  if (options.company) {
    result.companyCode = *options.company;
  } else if (official) {
    refusal = DetectOfficially(source, settings, firstNumber, result, exchanges);
  } else {
    DetectOnWeb(source, settings, firstNumber, result, exchanges);
  }
  if (!refusal && official && !firstNumber.empty() && result.companyCode.empty() &&
      !Failure_OfExchange(exchanges.detection)) {
    refusal = QueryFailure{.kind = exchanges.detection.unreadable ? FailureKind::Unreadable
                                                                  : FailureKind::NoCompany};
  }
  if (!refusal) {
    if (official) {
      refusal = TraceOfficially(source, settings, result, options, exchanges);
    } else {
      TraceOnWeb(source, settings, result, options, exchanges);
    }
  }

  const Text number = source.number();
  result.matched = !refusal && Echoes(exchanges.echoedNumber, number);
  if (result.matched) {
    for (QueryMethod method : {QueryMethod::One, QueryMethod::Two}) {
      if (!source.methodChecked(method)) continue;
      result.methods.push_back(
          official ? Method_RunByMemberName(method, result.trace)
                   : Method_RunPattern(method, exchanges.replyText, source.regex));
    }
  } else {
    result.failure = refusal ? *refusal
                             : Failure_OfMismatch(result, source.numberAsGiven(),
                                                  exchanges.detection, exchanges.trace,
                                                  exchanges.reply, options.company.has_value());
  }
  // The report goes by the cut echo alone, but a reply that is not the
  // service's JSON gave no facts: the query failed all the same.
  if (result.matched && !result.trace.readable) {
    result.failure = QueryFailure{.kind = FailureKind::Unreadable};
  }
  Secret_MaskResult(result, SecretMask(Secret_OfOptions(options)));
  return result;
}
