#include "console_output.h"

#include <cstdio>
#include <string>

#include "terminal_text.h"

void Cli_Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void Cli_Flush() { std::fflush(stdout); }

void Cli_Say(std::string_view message) {
  Cli_Flush();
  std::string line = "parcora-query: ";
  Cli_AppendTerminalSafe(line, message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
