// Runs a program and writes its peak resident memory in KiB to a file, for
// tests that hold a program to a memory budget. The kernel counts in a
// child's peak the memory of the process it was started from, so a test
// process holding megabytes of replies cannot read a child's own peak: it
// starts this small program instead, whose children start small. Standard
// input, output and error pass through; the exit status (or the signal that
// ended the program) is the program's own.
//   peak_memory_launcher REPORT-FILE PROGRAM [ARGUMENT...]
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s REPORT-FILE PROGRAM [ARGUMENT...]\n", argv[0]);
    return 125;
  }
  pid_t child = -1;
  if (posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 126;
  int status = 0;
  rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return 125;
  if (std::FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
