// The watch list's `list` over a large and a small file: the store's List()
// in-process, and `parcora-query watch list` as a whole program writing to
// /dev/null. Prints the median of 15 runs of each for
//   10,000 parcels holding 500,000 entries (50 each),
//   100 parcels holding 5,000 entries (50 each), and
//   100 parcels holding 500,000 entries (5,000 each),
// and the ratio of the first to the second: the list reads each parcel's
// latest entry through an index, so it grows with the parcels, not with the
// entries. Then `watch check` of 100 due parcels against a stand-in of the
// service that answers at once, per parcel, beside one whole
// `parcora-query NUMBER` run against the same stand-in, after the requests
// one such check sends: at the first check, when no courier is known yet,
// and at the next, when each parcel's courier is known.
//
//   bench_watch [path/to/parcora-query]    (default: ../app/parcora-query next to this program)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/shared/measure.h"
#include "support/tracking_service.h"
#include "watch/watch_store.h"

extern char** environ;

namespace {

constexpr int Runs = 15;

double MedianMilliseconds(const std::function<void()>& work) {
  return Bench_Median(Bench_Samples(Runs, work)) * 1e3;
}

// One check's answer with this many entries, newest first as the service
// lists them.
ParcelQueryResult Entries(const std::string& context, int entriesEach) {
  ParcelQueryResult result;
  result.state = 0;
  for (int e = entriesEach - 1; e >= 0; --e) {
    char time[32];
    std::snprintf(time, sizeof time, "2024-%02d-%02d %02d:%02d:00", 1 + e / 672 % 12,
                  1 + e / 24 % 28, e % 24, e % 60);
    result.entries.push_back({time, context + std::to_string(e)});
  }
  return result;
}

// A watch list as checks leave it: named parcels, each with its entries
// stored by the store's own Record. It is filled in /dev/shm, where a
// commit's disk flush costs nothing (filling takes seconds instead of
// minutes), and then copied to `path`; the file is the same.
void Fill(const std::string& path, int parcels, int entriesEach) {
  const std::filesystem::path memory = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::path(path).parent_path();
  const std::string filled = (memory / ("parcora-bench-" + std::to_string(getpid()))).string();
  std::filesystem::remove(filled);
  {
    WatchStore store(filled, WatchAccess::Write);
    for (int p = 1; p <= parcels; ++p) {
      store.AddOrUpdate("YT" + std::to_string(9000000000LL + p),
                        {"包裹 " + std::to_string(p), std::string("yuantong"), std::nullopt},
                        1700000000);
    }
    const std::string context = "【杭州市】快件已到达 杭州转运中心，正发往下一站 ";
    for (const DueParcel& parcel : store.DueParcels(1700000000, Politeness::CustomService)) {
      store.Record(parcel.id, Entries(context, entriesEach), 1700000000);
    }
  }
  std::filesystem::copy_file(filled, path, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(filled);
}

double ChildrenCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the program once to its end, its standard output thrown away.
void RunOnce(const std::string& program, std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The median wall time, and the median processor time (user and system),
// which a machine busy with other work disturbs less.
std::pair<double, double> RunProgram(const std::string& program,
                                     const std::vector<std::string>& arguments) {
  std::vector<double> cpu;
  double wall = MedianMilliseconds([&] {
    double before = ChildrenCpuMilliseconds();
    RunOnce(program, arguments);
    cpu.push_back(ChildrenCpuMilliseconds() - before);
  });
  return {wall, Bench_Median(cpu)};
}

struct Figures {
  double library;
  double program;
  double programCpu;
};

Figures Measure(const std::string& program, const std::string& path, int parcels, int entriesEach) {
  Fill(path, parcels, entriesEach);
  Figures figures{};
  size_t listed = 0;
  figures.library = MedianMilliseconds([&] {
    WatchStore store(path, WatchAccess::Read);
    listed = store.List().size();
  });
  if (listed != static_cast<size_t>(parcels)) std::printf("  (listed %zu parcels!)\n", listed);
  std::tie(figures.program, figures.programCpu) =
      RunProgram(program, {"watch", "list", "--db=" + path});
  std::printf("%6d parcels, %7d entries: open + List() %7.2f ms   parcora-query watch list %7.2f ms"
              " (processor %6.2f ms)\n",
              parcels, parcels * entriesEach, figures.library, figures.program, figures.programCpu);
  return figures;
}

void MeasureCheck(const std::string& program, const std::string& path) {
  constexpr int Parcels = 100;
  TrackingService service;
  service.ServeEntries({{"2024-01-02 03:04:05", "", TrackingService::JsonEscape("已签收"), ""},
                        {"2024-01-01 10:00:00", "", TrackingService::JsonEscape("运输中"), ""}});
  std::filesystem::remove(path);
  {
    WatchStore store(path, WatchAccess::Write);
    for (int p = 1; p <= Parcels; ++p) {
      store.AddOrUpdate("YT" + std::to_string(9000000000LL + p), {}, 1700000000);
    }
  }
  // Against --service every parcel is due at every check: no floor, no pause.
  const std::vector<std::string> checkLine = {"watch", "check", "--db=" + path,
                                              "--service=" + service.BaseUrl()};
  size_t requests[2] = {};
  for (size_t& count : requests) {
    service.ClearRequests();
    RunOnce(program, checkLine);
    count = service.Requests().size();
  }
  std::printf("requests per watch check of %d parcels: %zu with no courier known, %zu with each"
              " parcel's courier known (goal: %d)\n",
              Parcels, requests[0], requests[1], Parcels);
  auto [check, checkCpu] = RunProgram(program, checkLine);
  auto [single, singleCpu] =
      RunProgram(program, {"--service=" + service.BaseUrl(), "YT9000000001"});
  std::printf("watch check of %d parcels %.1f ms: %.2f ms a parcel (processor %.2f ms);"
              " one parcora-query run %.2f ms (processor %.2f ms): %.2fx (target: within 1.3x)\n",
              Parcels, check, check / Parcels, checkCpu / Parcels, single, singleCpu,
              check / Parcels / single);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path self = std::filesystem::weakly_canonical(std::filesystem::absolute(argv[0])).parent_path();
  std::string program = argc > 1 ? argv[1] : (self.parent_path() / "app" / "parcora-query").string();
  std::filesystem::path directory = std::filesystem::temp_directory_path() / "parcora-bench-watch";
  std::filesystem::create_directories(directory);
  std::string path = (directory / "watch.sqlite3").string();

  std::printf("watch list, median of %d runs (program: %s)\n", Runs, program.c_str());
  Figures large = Measure(program, path, 10000, 50);
  Figures small = Measure(program, path, 100, 50);
  Measure(program, path, 100, 5000);
  std::printf("10,000 parcels against 100: List() %.1fx, parcora-query %.1fx (processor %.1fx)"
              " (targets: under 50 ms, within 3x)\n",
              large.library / small.library, large.program / small.program,
              large.programCpu / small.programCpu);
  MeasureCheck(program, path);
  if (argc > 2) return 0;  // a third argument keeps the last file, to look into it
  std::filesystem::remove_all(directory);
  return 0;
}
