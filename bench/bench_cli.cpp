// parcora-query against the loopback stand-in of the tracking service, side by
// side with `curl -s` fetching the same two addresses in one process.
// Prints the median wall time of 20 runs of each, their ratio, and the peak
// resident memory of the query program.
//
//   bench_cli [path/to/parcora-query]    (default: ../app/parcora-query next to this program)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shared/measure.h"
#include "bench/shared/trace_replies.h"
#include "support/tracking_service.h"

extern char** environ;

namespace {

constexpr int Runs = 20;
constexpr char Number[] = "YT1234567890";

struct RunFigures {
  double milliseconds = 0;
  long peakKilobytes = 0;
  int exitStatus = -1;
};

// Starts the program with its output thrown away and waits for it.
RunFigures TimeProgram(const std::vector<std::string>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);

  RunFigures figures;
  const double start = Bench_WallSeconds();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    figures.peakKilobytes = usage.ru_maxrss;
    figures.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  figures.milliseconds = (Bench_WallSeconds() - start) * 1e3;
  posix_spawn_file_actions_destroy(&actions);
  return figures;
}

std::string DefaultProgramPath() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "app" / "parcora-query").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : DefaultProgramPath();
  // The tests' stand-in of the service, answering every number with two entries.
  TrackingService service;
  service.ServeEntries(Bench_TraceEntries(2, EntryValues::Escaped));
  const std::string base = service.BaseUrl();
  const std::vector<std::string> query = {program, "--service", base, Number};
  const std::vector<std::string> curl = {
      "curl", "-s", base + "/autonumber/autoComNum?text=" + Number,
      base + "/query?type=yuantong&postid=" + Number + "&id=1&valicode=&temp=0.8770382014516336"};

  // One run of each first, so neither side pays for a cold disk cache.
  if (TimeProgram(query).exitStatus != 0) {
    std::fprintf(stderr, "bench_cli: %s did not report the stand-in's trace\n", program.c_str());
    return 1;
  }
  TimeProgram(curl);

  std::vector<double> queryTimes;
  std::vector<double> curlTimes;
  long queryPeak = 0;
  long curlPeak = 0;
  for (int run = 0; run < Runs; ++run) {
    RunFigures ours = TimeProgram(query);
    RunFigures theirs = TimeProgram(curl);
    queryTimes.push_back(ours.milliseconds);
    curlTimes.push_back(theirs.milliseconds);
    queryPeak = std::max(queryPeak, ours.peakKilobytes);
    curlPeak = std::max(curlPeak, theirs.peakKilobytes);
  }
  double ratio = Bench_Median(queryTimes) / Bench_Median(curlTimes);
  std::printf("runs of each, side by side        %d\n", Runs);
  std::printf("parcora-query median              %.2f ms\n", Bench_Median(queryTimes));
  std::printf("curl -s (same two addresses)      %.2f ms\n", Bench_Median(curlTimes));
  std::printf("ratio                             %.2f  (target: at most 1.5)\n", ratio);
  std::printf("parcora-query peak resident       %.2f MiB  (target: under 15)\n",
              queryPeak / 1024.0);
  std::printf("curl peak resident                %.2f MiB\n", curlPeak / 1024.0);
  return 0;
}
