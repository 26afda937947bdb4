#include "console_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string SizeText(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> Cli_ReadStandardInput(size_t limit, std::string& error) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (text.size() + static_cast<size_t>(got) > limit) {
      error = "standard input holds more than " + SizeText(limit);
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}
