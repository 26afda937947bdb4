#pragma once
// How the benchmark programs take their figures: the two clocks, repeated
// runs of one piece of work, and the summary of the runs. Standard library
// only, so that any benchmark program can use it, with or without the core.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

// Processor time of this process, in seconds. The machine is shared: time
// spent waiting for a core says nothing about the code being measured.
inline double Bench_ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Steady wall-clock time, in seconds: for work that waits on something else
// (a server, a child process, the display).
inline double Bench_WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

enum class BenchClock { Wall, Process };

// Runs the work `runs` times and returns the seconds each run took.
template <typename Work>
std::vector<double> Bench_Samples(int runs, Work&& work, BenchClock clock = BenchClock::Wall) {
  const auto now = clock == BenchClock::Process ? Bench_ProcessSeconds : Bench_WallSeconds;
  std::vector<double> seconds;
  seconds.reserve(runs > 0 ? static_cast<size_t>(runs) : 0);
  for (int run = 0; run < runs; ++run) {
    const double start = now();
    work();
    seconds.push_back(now() - start);
  }
  return seconds;
}

// The middle value; with an even count the mean of the two middle ones.
// Zero for no values.
template <typename T>
T Bench_Median(std::vector<T> values) {
  if (values.empty()) return T{};
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  if (values.size() % 2 != 0) return values[middle];
  const T upper = values[middle];
  const T lower = *std::max_element(values.begin(), values.begin() + middle);
  return (lower + upper) / 2;
}

// The least value: the run that other work on the machine disturbed least.
// Zero for no values.
template <typename T>
T Bench_Least(const std::vector<T>& values) {
  return values.empty() ? T{} : *std::min_element(values.begin(), values.end());
}
