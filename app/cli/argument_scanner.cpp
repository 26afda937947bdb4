/*
 * Implements the two non-template helpers declared beside Cli_ScanArguments: a check for a help
 * request, and the formatter of one usage line, padded to a column or wrapped below it.
 */
#include "argument_scanner.h"

bool Cli_AsksForHelp(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

std::string Cli_UsageLine(std::string_view name, ArgumentKind argument,
                          std::string_view valueName, std::string_view meaning, size_t column) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely about chains of
  // operator+ on temporaries.
  std::string line = "  --";
  line += name;
  if (argument == ArgumentKind::Value) {
    line += ' ';
    line += valueName;
  }
  // With column 28, "  --json" (8 characters) gets 20 spaces; a longer option line ends instead,
  // and its meaning starts on the next line indented by 28 spaces.
  if (line.size() < column) {
    line.resize(column, ' ');
  } else {
    line += '\n';
    line.append(column, ' ');
  }
  line += Cli_Local(std::string(meaning).c_str());
  line += '\n';
  return line;
}
