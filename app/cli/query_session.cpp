#include "query_session.h"

#include <cstdio>

#include "console_runtime.h"
#include "json_report.h"
#include "query/query_procedure.h"
#include "query/report_render.h"
#include "query/track_regex.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "timed_loop.h"

namespace {

constexpr int StatusEchoed = 0;
constexpr int StatusErrorText = 1;

void WriteOut(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void WriteReport(const QueryResult& result, OutputEncoding encoding) {
  for (const Text& piece : Report_Pieces(result)) {
    WriteOut(encoding == OutputEncoding::Utf8 ? Code_GbkToUtf8(piece) : piece);
  }
}

// Runs one query and writes what it found; returns its exit status.
int RunOnce(const CliOptions& options, QueryKind kind) {
  const QueryResult result = Query_Perform(kind);
  if (options.json) {
    WriteOut(Cli_JsonDocument(result));
  } else {
    WriteReport(result, options.encoding);
  }
  std::fflush(stdout);
  return result.matched ? StatusEchoed : StatusErrorText;
}

}  // namespace

int Cli_RunQueries(const CliOptions& options) {
  if (options.service) Query_SetTrackServiceBase(Code_Utf8ToAnsi(*options.service));
  Query_CreateTrackRegex();

  ConsoleRuntime runtime(Code_Utf8ToAnsi(options.number), options.method);
  Ui_SetRuntime(&runtime);
  int status = StatusEchoed;
  if (options.everyMilliseconds > 0) {
    Cli_RunEvery(options.everyMilliseconds, options.count,
                 [&] { status = RunOnce(options, QueryKind::Timed); });
  } else {
    status = RunOnce(options, QueryKind::Button);
  }
  Ui_SetRuntime(nullptr);
  Query_ReleaseTrackRegex();
  return status;
}
