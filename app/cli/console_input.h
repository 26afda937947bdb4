#pragma once
// What parcora-query reads from standard input or a file the user names: a
// text of bounded size, read whole before anything is done with it.

#include <cstddef>
#include <optional>
#include <string>

// Every byte up to the end of standard input; nothing, with one line in
// `error`, when it holds more than `limit` bytes (the rest is not read) or
// cannot be read.
std::optional<std::string> Cli_ReadStandardInput(size_t limit, std::string& error);

// Every byte of the regular file at `path`; nothing, with one line in
// `error`, when it cannot be read, is no regular file (a FIFO or a device
// could hold the program up or feed it without end) or holds more than
// `limit` bytes (the rest is not read).
std::optional<std::string> Cli_ReadFile(const std::string& path, size_t limit, std::string& error);
