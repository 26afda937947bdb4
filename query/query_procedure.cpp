#include "query/query_procedure.h"

#include <string_view>
#include <utility>

#include "query/failure_reasons.h"
#include "query/official_api.h"
#include "query/reply_reading.h"
#include "query/report_clock.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "text/text_between.h"
#include "text/unescape.h"

namespace {

// Where a lazy time group of method two runs over the location member; it is
// removed from both pieces of every entry.
constexpr std::string_view LocationDelimiter = "\",\"location\":\"";

struct MethodPattern {
  QueryMethod method;
  std::string_view pattern;
  int timeGroup;
  int contextGroup;
};

constexpr MethodPattern MethodOnePattern{
    QueryMethod::One,
    R"re({"time":"(.*?)","location":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 3};
constexpr MethodPattern MethodTwoPattern{
    QueryMethod::Two, R"re({"time":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 2};

// The body of a GET, cut at its first zero byte as a page fetch cuts it.
Text FetchPage(const QuerySource& source, const Text& address, WebOutcome& outcome) {
  FetchedPage page = source.exchange(WebRequest{.url = address});
  outcome = std::move(page.outcome);
  return Bytes_TakeText(std::move(page.body));
}

// An empty number is never sent: the exchange counts as failed.
Text FetchForNumber(const QuerySource& source, const Text& number, const Text& address,
                    ExchangeRecord& record) {
  if (number.empty()) return {};
  record.sent = true;
  return FetchPage(source, address, record.outcome);
}

Text WithoutLocationDelimiter(Text text) {
  // A piece without a double quote cannot hold the delimiter and needs no
  // pass through Text_ReplacePairs, which keeps long reports cheap.
  if (text.find('"') == Text::npos) return text;
  return Text_ReplacePairs(text, LocationDelimiter, "");
}

// The web endpoints' replies are read with the method's pattern, as the
// window has always read them.
MethodRun RunPattern(const MethodPattern& pattern, const Text& replyText, RegexObject* sourceRegex) {
  std::optional<RegexObject> own;
  RegexObject& regex = sourceRegex ? *sourceRegex : own.emplace();
  regex.Create(Text(pattern.pattern), replyText);
  MethodRun run;
  run.method = pattern.method;
  const int matchCount = regex.MatchCount();
  run.entries.reserve(matchCount > 0 ? static_cast<size_t>(matchCount) : 0);
  for (int entryIndex = 1; entryIndex <= matchCount; ++entryIndex) {
    Text time = Text_UnescapeUnicode(regex.SubMatchText(entryIndex, pattern.timeGroup));
    Text context = Text_UnescapeUnicode(regex.SubMatchText(entryIndex, pattern.contextGroup));
    run.entries.push_back(
        {WithoutLocationDelimiter(std::move(time)), WithoutLocationDelimiter(std::move(context))});
  }
  run.finishedAt = Query_CurrentTime();
  return run;
}

// The official API's entries carry more members than the patterns expect,
// so they are shown as read by member name.
MethodRun RunByMemberName(QueryMethod method, const TraceReplyFacts& trace) {
  MethodRun run;
  run.method = method;
  for (const ReplyEntry& entry : trace.entries) {
    run.entries.push_back({entry.time.value_or(Text()), entry.context.value_or(Text())});
  }
  run.finishedAt = Query_CurrentTime();
  return run;
}

bool Echoes(const Text& echoed, const Text& number) { return !number.empty() && echoed == number; }

// Hides a source's keys in anything that might be shown.
Text WithoutSecrets(Text text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (size_t at = text.find(secret); at != Text::npos; at = text.find(secret, at)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

struct Exchanges {
  ExchangeRecord detection;
  ExchangeRecord trace;
  Text replyText;  // the trace reply in code page 936
};

void DetectOnWeb(const QuerySource& source, const SourceSettings& settings, QueryResult& result,
                 Exchanges& exchanges) {
  const Text detection =
      FetchForNumber(source, result.number, Query_DetectionAddress(settings.base, result.number),
                     exchanges.detection);
  result.companyCode = Text_Between(detection, "[{\"comCode\":\"", "\",\"id\":\"");
  result.candidates = Reply_ReadCandidates(detection);
}

void TraceOnWeb(const QuerySource& source, const SourceSettings& settings, QueryResult& result,
                const QueryOptions& options, Exchanges& exchanges) {
  const Text number = source.number();
  Text address = Query_TraceAddress(settings.base, result.companyCode, number);
  if (!options.phone.empty()) address += "&phone=" + Query_PercentEncode(options.phone);
  exchanges.replyText = Code_Utf8ToAnsi(FetchForNumber(source, number, address, exchanges.trace));
  result.echoedNumber = Text_Between(exchanges.replyText, "\"nu\":\"", "\",\"");
  result.trace = Reply_ReadTrace(exchanges.replyText);
}

// Detection of the official API; a refusal ends the query before the trace.
std::optional<QueryFailure> DetectOfficially(const QuerySource& source,
                                             const SourceSettings& settings, QueryResult& result,
                                             Exchanges& exchanges) {
  const Text reply = FetchForNumber(
      source, result.number,
      Official_DetectionAddress(settings.base, result.number, settings.official.key),
      exchanges.detection);
  if (auto refusal = Official_ReadRefusal(reply)) {
    refusal->kind = FailureKind::Credentials;
    return refusal;
  }
  result.candidates = Official_ReadCandidates(reply);
  if (!result.candidates.empty()) result.companyCode = result.candidates.front().code;
  return std::nullopt;
}

std::optional<QueryFailure> TraceOfficially(const QuerySource& source,
                                            const SourceSettings& settings, QueryResult& result,
                                            const QueryOptions& options, Exchanges& exchanges) {
  const Text number = source.number();
  if (number.empty()) return std::nullopt;
  exchanges.trace.sent = true;
  FetchedPage page = source.exchange(Official_QueryRequest(
      settings.base, settings.official, result.companyCode, Code_GbkToUtf8(number), options.phone));
  exchanges.trace.outcome = std::move(page.outcome);
  const Text reply = Bytes_TakeText(std::move(page.body));
  exchanges.replyText = Code_Utf8ToAnsi(reply);
  result.trace = Reply_ReadTrace(exchanges.replyText);
  result.echoedNumber = result.trace.number.value_or(Text());
  return Official_ReadRefusal(reply);
}

}  // namespace

QueryResult Query_Perform(QueryKind kind, const QueryOptions& options,
                          const QuerySource& source) {
  QueryResult result;
  result.kind = kind;
  result.number = source.number();
  const SourceSettings settings =
      options.sources.empty() ? Source_BuiltIn(SourceId::Kuaidi100) : options.sources.front();
  const bool official = settings.id == SourceId::Kuaidi100Official;

  Exchanges exchanges;
  std::optional<QueryFailure> refusal;
  if (options.company) {
    result.companyCode = *options.company;
  } else if (official) {
    refusal = DetectOfficially(source, settings, result, exchanges);
  } else {
    DetectOnWeb(source, settings, result, exchanges);
  }
  if (!refusal && official && !result.number.empty() && result.companyCode.empty() &&
      !Failure_OfExchange(exchanges.detection)) {
    refusal = QueryFailure{FailureKind::NoCompany,
                           Gbk("the service could not tell which courier the number belongs to; "
                               "name one with --company")};
  }
  if (!refusal) {
    if (official) {
      refusal = TraceOfficially(source, settings, result, options, exchanges);
    } else {
      TraceOnWeb(source, settings, result, options, exchanges);
    }
  }

  const Text number = source.number();
  result.matched = !refusal && Echoes(result.echoedNumber, number);
  if (result.matched) {
    for (const MethodPattern& pattern : {MethodOnePattern, MethodTwoPattern}) {
      if (!source.methodChecked(pattern.method)) continue;
      result.methods.push_back(
          official ? RunByMemberName(pattern.method, result.trace)
                   : RunPattern(pattern, exchanges.replyText, source.regex));
    }
  } else {
    QueryFailure failure = refusal ? *refusal
                                   : Failure_OfMismatch(result, number, exchanges.detection,
                                                        exchanges.trace, exchanges.replyText,
                                                        options.company.has_value());
    failure.message = WithoutSecrets(std::move(failure.message), Source_Secrets(settings));
    result.failure = std::move(failure);
  }
  return result;
}
