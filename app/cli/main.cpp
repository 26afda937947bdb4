// parcora-query: the window's query for terminals and scripts.
#include <string>
#include <vector>

#include "cli_options.h"
#include "console_output.h"
#include "couriers_command.h"
#include "messages.h"
#include "query_session.h"
#include "watch_command.h"

namespace {
constexpr int StatusUsageError = 2;
}

int main(int argc, char** argv) {
  Cli_OpenMessageCatalogue();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "watch") {
    return Cli_RunWatch({arguments.begin() + 1, arguments.end()});
  }
  if (!arguments.empty() && arguments[0] == "couriers") {
    return Cli_RunCouriers({arguments.begin() + 1, arguments.end()});
  }
  CliParseResult parsed = Cli_Parse(arguments);
  if (parsed.options.help) {
    Cli_Write(Cli_UsageText());
    return 0;
  }
  if (!parsed.error.empty()) {
    Cli_Say(Cli_Local("%s (see --help)", {parsed.error}));
    return StatusUsageError;
  }
  return Cli_RunQueries(parsed.options);
}
