#include "query_session.h"

#include "console_output.h"
#include "failure_words.h"
#include "json_report.h"
#include "messages.h"
#include "query/query_procedure.h"
#include "query/report_render.h"
#include "source_choice.h"
#include "text/code_page.h"
#include "timed_loop.h"

namespace {

constexpr int StatusAnswered = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUsageError = 2;

void WriteReport(const QueryResult& result, OutputEncoding encoding) {
  for (const Text& piece : Report_Pieces(result)) {
    if (encoding == OutputEncoding::Utf8) {
      Cli_Write(Code_GbkToUtf8(piece));
    } else {
      Cli_Write(piece, OutputEncoding::Gbk);
    }
  }
}

// Runs one query and writes what it found.
QueryResult RunOnce(const CliOptions& options, const QueryOptions& queryOptions,
                    const QuerySource& source, QueryKind kind) {
  QueryResult result = Query_Perform(kind, queryOptions, source);
  if (options.json) {
    Cli_Write(Cli_JsonDocument(result));
  } else {
    WriteReport(result, options.encoding);
  }
  Cli_Flush();
  // With more than one source, each one that failed says why; the reason of
  // the query as a whole comes last.
  if (queryOptions.sources.size() > 1) {
    for (const SourceAttempt& attempt : result.attempts) {
      Cli_Say(Cli_Local("%s: %s",
                        {attempt.source, Cli_DescribeFailure(attempt.failure, result.number)}));
    }
  }
  if (result.failure) Cli_Say(Cli_DescribeFailure(*result.failure, result.number));
  return result;
}

// The options of the query itself; empty with `error` set when the chosen
// sources cannot be had or --every asks one of them too often.
std::optional<QueryOptions> QueryOptionsOf(const CliOptions& options, std::string& error) {
  std::optional<std::vector<SourceSettings>> sources =
      Cli_ChosenSources(options.sources, options.backend, options.service, error);
  if (!sources) return std::nullopt;
  error = Cli_PollingFloorError(*sources, options.everyMilliseconds);
  if (!error.empty()) return std::nullopt;
  QueryOptions queryOptions;
  queryOptions.sources = std::move(*sources);
  queryOptions.company = options.company;
  queryOptions.phone = options.phone;
  return queryOptions;
}

}  // namespace

int Cli_RunQueries(const CliOptions& options) {
  std::string error;
  const std::optional<QueryOptions> queryOptions = QueryOptionsOf(options, error);
  if (!queryOptions) {
    Cli_Say(error);
    return StatusUsageError;
  }

  const bool methodOne = options.method == MethodChoice::One || options.method == MethodChoice::Both;
  const bool methodTwo = options.method == MethodChoice::Two || options.method == MethodChoice::Both;
  const QuerySource source = Query_FixedSource(options.number, methodOne, methodTwo);
  int status = StatusAnswered;
  if (options.everyMilliseconds > 0) {
    Cli_RunEvery(options.everyMilliseconds, options.count, [&] {
      const QueryResult result = RunOnce(options, *queryOptions, source, QueryKind::Timed);
      status = result.failure ? StatusFailed : StatusAnswered;
      if (result.failure) return TickVerdict::Failed;
      if (result.delivered) {
        Cli_Say(Cli_Local("the parcel is delivered; no more runs"));
        return TickVerdict::Finished;
      }
      return TickVerdict::Succeeded;
    });
  } else {
    status = RunOnce(options, *queryOptions, source, QueryKind::Button).failure
                 ? StatusFailed
                 : StatusAnswered;
  }
  return status;
}
