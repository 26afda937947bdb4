/*
 * Reads a whole input into memory under a byte limit, either from standard input or from a named
 * regular file, reporting each failure as one line in `error`. Both loops retry reads interrupted
 * by a signal. Both refuse input over the limit rather than truncating it. SizeText words that
 * limit for the messages.
 */
#include "console_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "messages.h"

namespace {

std::string SizeText(size_t bytes) {
  // Picks the largest unit that divides exactly: 1048576 gives "1 MiB", 2048 gives "2 KiB", and
  // 1536 stays "1536 bytes".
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
    // Checked before appending, so input of exactly `limit` bytes passes, one byte more fails, and
    // the excess is never copied.
    if (text.size() + static_cast<size_t>(got) > limit) {
      error = Cli_Local("standard input holds more than %s", {SizeText(limit)});
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}

std::optional<std::string> Cli_ReadFile(const std::string& path, size_t limit, std::string& error) {
  // O_NONBLOCK: a FIFO at the path cannot hold the open up; it is refused below.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    error = Cli_Local("cannot read %s: %s", {path, std::strerror(errno)});
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{file};
  struct stat status {};
  if (fstat(file, &status) != 0) {
    error = Cli_Local("cannot read %s: %s", {path, std::strerror(errno)});
    return std::nullopt;
  }
  // Only a regular file is read; thanks to the non-blocking open, a FIFO gets this far without
  // waiting for a writer.
  if (!S_ISREG(status.st_mode)) {
    error = Cli_Local("%s is not a regular file", {path});
    return std::nullopt;
  }
  // The size reported by fstat refuses an oversized file before any byte is read.
  if (static_cast<unsigned long long>(status.st_size) > limit) {
    error = Cli_Local("%s is larger than %s", {path, SizeText(limit)});
    return std::nullopt;
  }
  // One byte more than the limit tells a file that grew since.
  std::string text(static_cast<size_t>(status.st_size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    // The buffer grows only when the file has outgrown its fstat size, doubling up to limit+1.
    // With size 10 and limit 100 it goes 11, 22, 44, 88, 101, and a full 101-byte buffer ends the
    // loop as too large.
    if (filled == text.size()) {
      if (text.size() > limit) break;
      text.resize(std::min(limit + 1, text.size() * 2));
    }
    const ssize_t got = read(file, text.data() + filled, text.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = Cli_Local("cannot read %s: %s", {path, std::strerror(errno)});
      return std::nullopt;
    }
    filled += static_cast<size_t>(got);
  }
  if (filled > limit) {
    error = Cli_Local("%s is larger than %s", {path, SizeText(limit)});
    return std::nullopt;
  }
  text.resize(filled);
  return text;
}
