#include "console_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "messages.h"

namespace {

std::string SizeText(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) {
    return Cli_Local("%s MiB", {std::to_string(bytes / (1024 * 1024))});
  }
  if (bytes % 1024 == 0) return Cli_Local("%s KiB", {std::to_string(bytes / 1024)});
  return Cli_Local("%s bytes", {std::to_string(bytes)});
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
      error = Cli_Local("cannot read standard input: %s", {std::strerror(errno)});
      return std::nullopt;
    }
    if (text.size() + static_cast<size_t>(got) > limit) {
      error = Cli_Local("standard input holds more than %s", {SizeText(limit)});
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}
