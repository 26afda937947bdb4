#pragma once
// What parcora-query reads from standard input: a text of bounded size,
// read whole before anything is done with it.

#include <cstddef>
#include <optional>
#include <string>

// Every byte up to the end of standard input; nothing, with one line in
// `error`, when it holds more than `limit` bytes (the rest is not read) or
// cannot be read.
std::optional<std::string> Cli_ReadStandardInput(size_t limit, std::string& error);
