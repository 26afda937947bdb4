#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace {

// The test's own environment, but with parcora-query's messages in English
// whatever language the one running the tests reads; a test that wants
// another language names it on the child's command line (env LANG=...).
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text = *variable;
    if (text.starts_with("LANGUAGE=") || text.starts_with("LC_ALL=") ||
        text.starts_with("LC_MESSAGES=")) {
      continue;
    }
    variables.emplace_back(text);
  }
  variables.emplace_back("LC_MESSAGES=C.UTF-8");
  return variables;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& inputFile) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  if (!inputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
  }
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  int failure = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
  if (failure != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

// One poll over both pipes; false when both are closed or nothing came in time.
bool ChildProcess::ReadSome(int timeoutMilliseconds) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  if (poll(fds, 2, timeoutMilliseconds) <= 0) return false;
  int* ends[2] = {&outFd_, &errFd_};
  std::string* sinks[2] = {&result_.out, &result_.err};
  for (int k = 0; k < 2; ++k) {
    if (*ends[k] < 0 || fds[k].revents == 0) continue;
    char buffer[4096];
    ssize_t got = read(*ends[k], buffer, sizeof buffer);
    if (got > 0) {
      sinks[k]->append(buffer, static_cast<size_t>(got));
    } else {
      close(*ends[k]);
      *ends[k] = -1;
    }
  }
  return true;
}

bool ChildProcess::WaitForOutput(std::string_view text, int safetyLimitMilliseconds) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(safetyLimitMilliseconds);
  while (result_.out.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    limit - std::chrono::steady_clock::now()).count();
    if (left <= 0 || outFd_ < 0 || !ReadSome(static_cast<int>(left))) {
      return result_.out.find(text) != std::string::npos;
    }
  }
  return true;
}

void ChildProcess::Signal(int signalNumber) {
  if (pid_ > 0) kill(pid_, signalNumber);
}

ChildResult ChildProcess::Finish() {
  while (ReadSome(-1)) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result_;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& inputFile) {
  return ChildProcess(program, arguments, inputFile).Finish();
}
