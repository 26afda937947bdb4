// The whole query on realistic replies. Query_Run runs through the
// recording runtime on trace replies of 50 and 500 entries in the service's
// escaped form (every Chinese character a \uXXXX escape):
//  1. with both replies served from memory, so that the figure is the
//     query's own processing of what it fetched: conversion, matching,
//     group texts, decoding and appends (processor time, median), split by
//     step for the larger reply;
//  2. against the loopback stand-in of the service, two real fetches
//     included (wall time, median);
//  3. the report of a 10,000-entry reply beside the matching that it cannot
//     avoid (best of the rounds; target: the report at most twice the match).
// Each report is printed with a hash of its bytes (the end banner's clock is
// fixed), so that two builds can be held to the same report.
//
//   bench_query [samples]     (default 201; section 3 takes a tenth as many rounds)
//   bench_query --only ENTRIES QUERIES
//       runs just that many queries on an ENTRIES-entry reply from memory and
//       prints the report's hash: for an instruction count that no other
//       load on the machine disturbs (the engine compiles its patterns to
//       machine code, hence --smc-check), e.g.
//       valgrind --tool=callgrind --smc-check=all --toggle-collect='Query_Run()'
//           bench_query --only 500 10     (one command line)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/shared/measure.h"
#include "bench/shared/trace_replies.h"
#include "query/report_clock.h"
#include "regex/regex_object.h"
#include "support/recording_runtime.h"
#include "support/tracking_service.h"
#include "support/window_settings_scope.h"
#include "text/code_page.h"
#include "text/unescape.h"
#include "window/control_names.h"
#include "window/query_handlers.h"

namespace {

constexpr const char* Number = "YT1234567890";
constexpr const char* ReportBox = "编辑框_信息";
constexpr const char* MethodOnePattern =
    R"re({"time":"(.*?)","location":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re";

// FNV-1a, enough to tell two reports apart.
unsigned long long Hash(const Text& bytes) {
  unsigned long long hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Typed number, method one checked as the window starts, appends applied
// but not logged.
void PrepareWindow(RecordingRuntime& runtime) {
  runtime.LogAppends = false;
  runtime.OpenMainWindow();
  runtime.Type(NumberBox, Number);
  runtime.SetChecked(MethodOneBox, CheckState::Checked);
  runtime.SetChecked(MethodTwoBox, CheckState::Unchecked);
}

// Serves the replies without a network. The trace reply of each query is a
// copy made before the timing starts: copying it is the fetch's share.
class MemoryService {
 public:
  MemoryService(RecordingRuntime& runtime, std::string trace)
      : trace_(std::move(trace)), detection_(TrackingService::DetectionReply(Number, "yuantong")) {
    runtime.PageSource = [this](const Text& url) -> Text {
      if (url.find("/autonumber/") != Text::npos) return detection_;
      if (prepared_.empty()) return trace_;
      Text reply = std::move(prepared_.back());
      prepared_.pop_back();
      return reply;
    };
  }
  void Prepare(int queries) { prepared_.assign(static_cast<size_t>(queries), trace_); }

 private:
  std::string trace_;
  std::string detection_;
  std::vector<Text> prepared_;
};

struct QueryFigures {
  double microseconds = 0;  // median per query
  size_t reportBytes = 0;
  unsigned long long reportHash = 0;
};

// Only the queries, for a profiler; returns the report.
Text RunQueriesFromMemory(int entries, int queries) {
  RecordingRuntime runtime;
  PrepareWindow(runtime);
  MemoryService service(runtime, Bench_TraceReply(Number, entries, EntryValues::Escaped));
  service.Prepare(queries);
  for (int query = 0; query < queries; ++query) Query_Run();
  return runtime.GetText(ReportBox);
}

// Median of `samples` samples, each the processor time of a batch of queries
// long enough to be well above the clock's grain.
QueryFigures TimeQueryFromMemory(int entries, int samples) {
  RecordingRuntime runtime;
  PrepareWindow(runtime);
  MemoryService service(runtime, Bench_TraceReply(Number, entries, EntryValues::Escaped));
  const int batch = std::max(1, 2000 / entries);
  Query_Run();  // first use of the regex object and the code page tables
  std::vector<double> perQuery;
  for (int sample = 0; sample < samples; ++sample) {
    service.Prepare(batch);
    const double start = Bench_ProcessSeconds();
    for (int query = 0; query < batch; ++query) Query_Run();
    perQuery.push_back((Bench_ProcessSeconds() - start) / batch);
  }
  const Text report = runtime.GetText(ReportBox);
  return {Bench_Median(perQuery) * 1e6, report.size(), Hash(report)};
}

// The steps of the query on one reply, each timed alone (median per query,
// microseconds): what the whole is made of.
void PrintSteps(int entries, int samples, double wholeMicroseconds) {
  const std::string trace = Bench_TraceReply(Number, entries, EntryValues::Escaped);
  const Text subject = Code_Utf8ToAnsi(trace);
  RegexObject regex;
  regex.Create(MethodOnePattern, subject);
  const int matches = regex.MatchCount();
  std::vector<Text> groups;
  for (int match = 1; match <= matches; ++match) {
    groups.push_back(regex.SubMatchText(match, 1));
    groups.push_back(regex.SubMatchText(match, 3));
  }
  size_t sink = 0;
  const auto median = [&](auto work) {
    return Bench_Median(Bench_Samples(samples, work, BenchClock::Process)) * 1e6;
  };
  const double convert = median([&] { sink += Code_Utf8ToAnsi(trace).size(); });
  const double match = median([&] {
    regex.Create(MethodOnePattern, subject);
    sink += static_cast<size_t>(regex.MatchCount());
  });
  const double texts = median([&] {
    for (int m = 1; m <= matches; ++m)
      sink += regex.SubMatchText(m, 1).size() + regex.SubMatchText(m, 3).size();
  });
  const double decode = median([&] {
    for (const Text& group : groups) sink += Text_UnescapeUnicode(group).size();
  });
  const double rest = wholeMicroseconds - convert - match - texts - decode;
  std::printf(
      "  steps of the %d-entry query (us): convert reply %.1f, match %.1f, group texts "
      "%.1f, decode %.1f, the rest (cuts, appends, banners) %.1f%s\n",
      entries, convert, match, texts, decode, rest, sink == 0 ? " (nothing done)" : "");
}

// Wall time of whole queries with both fetches going to the loopback
// stand-in of the service.
double TimeQueryOverLoopback(int entries, int samples) {
  TrackingService service;
  service.ServeEntries(Bench_TraceEntries(entries, EntryValues::Escaped));
  WindowSettingsScope settings;
  settings.UseService(service.BaseUrl());
  RecordingRuntime runtime;
  PrepareWindow(runtime);
  Query_Run();  // loads libcurl and opens the connection
  const double median = Bench_Median(Bench_Samples(samples, [] { Query_Run(); }));
  return median * 1e6;
}

// Method one's pattern alone against the whole report, on a long reply.
void PrintReportAgainstMatch(const char* name, const std::string& trace, int rounds) {
  RecordingRuntime runtime;
  PrepareWindow(runtime);
  MemoryService service(runtime, trace);
  const Text subject = Code_Utf8ToAnsi(trace);
  RegexObject regex;
  int matches = 0;
  // The two alternate, so that both meet the same load on a shared machine.
  std::vector<double> matchSeconds;
  std::vector<double> reportSeconds;
  for (int round = 0; round < rounds; ++round) {
    const auto once = [](auto work) { return Bench_Samples(1, work, BenchClock::Process)[0]; };
    matchSeconds.push_back(once([&] {
      regex.Create(MethodOnePattern, subject);
      matches = regex.MatchCount();
    }));
    service.Prepare(1);
    reportSeconds.push_back(once([] { Query_Run(); }));
  }
  const double match = Bench_Least(matchSeconds);
  const double report = Bench_Least(reportSeconds);
  std::printf("  %s: %.2f MiB of UTF-8, %d matches, report of %zu bytes\n", name,
              static_cast<double>(trace.size()) / (1024.0 * 1024.0), matches,
              runtime.GetText(ReportBox).size());
  std::printf("    match method one's pattern alone %8.2f ms   Query_Run %8.2f ms   ratio %.2f\n",
              match * 1e3, report * 1e3, report / match);
}

}  // namespace

int main(int argc, char** argv) {
  Query_SetTimeSource([] { return DateTime{2016, 9, 22, 8, 5, 3}; });
  if (argc == 4 && std::string(argv[1]) == "--only") {
    const int entries = std::max(0, std::atoi(argv[2]));
    const int queries = std::max(1, std::atoi(argv[3]));
    const Text report = RunQueriesFromMemory(entries, queries);
    std::printf("%d queries on %d entries: report of %zu bytes, hash %016llx\n", queries, entries,
                report.size(), Hash(report));
    return 0;
  }
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 201;

  std::printf(
      "1. Query_Run on the service's escaped replies served from memory "
      "(processor time, median of %d)\n",
      samples);
  std::printf("   entries  reply bytes  us per query  report bytes  report hash\n");
  for (const int entries : {50, 500}) {
    const QueryFigures figures = TimeQueryFromMemory(entries, samples);
    std::printf("   %7d  %11zu  %12.1f  %12zu  %016llx\n", entries,
                Bench_TraceReply(Number, entries, EntryValues::Escaped).size(),
                figures.microseconds, figures.reportBytes, figures.reportHash);
    if (entries == 500) PrintSteps(entries, samples, figures.microseconds);
  }

  const int loopbackSamples = std::max(1, samples / 4);
  std::printf(
      "2. Query_Run against the loopback stand-in, two fetches included "
      "(wall time, median of %d)\n",
      loopbackSamples);
  for (const int entries : {50, 500}) {
    std::printf("   %7d entries  %10.1f us per query\n", entries,
                TimeQueryOverLoopback(entries, loopbackSamples));
  }

  const int rounds = std::max(1, samples / 10);
  std::printf(
      "3. A 10,000-entry reply: the report beside the matching (processor time, best of "
      "%d; target: ratio at most 2.00)\n",
      rounds);
  PrintReportAgainstMatch("escaped values (the service's form)",
                          Bench_TraceReply(Number, 10000, EntryValues::Escaped), rounds);
  PrintReportAgainstMatch("raw UTF-8 values", Bench_TraceReply(Number, 10000, EntryValues::RawUtf8),
                          rounds);
  return 0;
}
