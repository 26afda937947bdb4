// A query that falls back from a refusing source to a second one, beside the
// two sources' single queries: the fallback should cost little more than
// asking the two one after the other (target: at most 1.1 times their sum).
//
// The web endpoints' stand-in refuses this client (no browser session: its
// detection names no courier and its trace reply says "查无结果"), 快递鸟's
// stand-in answers (recognition, then the instant query). All three queries
// run in each round, in turn, so that a slower moment of the shared machine
// falls on all of them alike; the figures are medians of wall time.
//
//   bench_sources [rounds]     (default 301)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/shared/measure.h"
#include "query/query_procedure.h"
#include "support/kdniao_service.h"
#include "support/tracking_service.h"

namespace {

const std::string Number = "YT1234567890";

SourceSettings AtStandIn(SourceId id, const std::string& base) {
  SourceSettings settings = Source_BuiltIn(id);
  settings.base = base;
  settings.customBase = true;
  return settings;
}

QueryOptions Asking(std::vector<SourceSettings> sources) {
  QueryOptions options;
  options.sources = std::move(sources);
  return options;
}

double Run(const QueryOptions& options, const char* expectedSource, bool answered) {
  const double start = Bench_WallSeconds();
  const QueryResult result =
      Query_Perform(QueryKind::Button, options, Query_FixedSource(Number, true, false));
  const double seconds = Bench_WallSeconds() - start;
  if (result.source != expectedSource || result.failure.has_value() == answered) {
    std::fprintf(stderr, "unexpected answer from %s\n", result.source.c_str());
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 301;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: bench_sources [rounds]\n");
    return 2;
  }

  TrackingService web;
  web.RequireBrowserSession();
  KdniaoService kdniao;
  kdniao.ServeShippers(Number, {{"YTO", "圆通速递"}});
  std::vector<KdniaoService::Trace> traces;
  for (int i = 0; i < 20; ++i) {
    traces.push_back({"2024-05-01 08:" + std::to_string(10 + i) + ":00", "【上海市】快件已到达转运中心", "上海市"});
  }
  kdniao.ServeShipment(Number, {"YTO", "2", "", traces, ""});

  SourceSettings kdniaoSource = AtStandIn(SourceId::Kdniao, kdniao.BaseUrl());
  kdniaoSource.kdniao = {KdniaoService::BusinessId, KdniaoService::AppKey, 8001};
  const SourceSettings webSource = AtStandIn(SourceId::Kuaidi100, web.BaseUrl());
  const QueryOptions refusing = Asking({webSource});
  const QueryOptions answering = Asking({kdniaoSource});
  const QueryOptions fallingBack = Asking({webSource, kdniaoSource});

  // Warm up: the courier directory, the connections, the code page tables.
  for (int i = 0; i < 10; ++i) {
    Run(refusing, "kuaidi100", false);
    Run(answering, "kdniao", true);
    Run(fallingBack, "kdniao", true);
  }
  std::vector<double> refused, answered, fellBack;
  for (int round = 0; round < rounds; ++round) {
    refused.push_back(Run(refusing, "kuaidi100", false));
    answered.push_back(Run(answering, "kdniao", true));
    fellBack.push_back(Run(fallingBack, "kdniao", true));
  }
  const double a = Bench_Median(refused) * 1e3;
  const double b = Bench_Median(answered) * 1e3;
  const double c = Bench_Median(fellBack) * 1e3;
  std::printf("median wall time of one query, %d rounds, two requests per source:\n", rounds);
  std::printf("  kuaidi100 alone (refused)          %8.3f ms\n", a);
  std::printf("  kdniao alone (answers, 20 entries) %8.3f ms\n", b);
  std::printf("  the two added                      %8.3f ms\n", a + b);
  std::printf("  kuaidi100 refused, then kdniao     %8.3f ms   ratio to the sum %.3f (target <= 1.1)\n",
              c, c / (a + b));
  return 0;
}
