#pragma once
// The service a command line asks, from --backend and --service: the web
// endpoints or the official API (with its account), at the built-in address
// or at the one given. A given address is the user's choice, so the polling
// floor and the pause between parcels do not apply to it.

#include <optional>
#include <string>

#include "cli_options.h"
#include "query/source_settings.h"

// Nothing, with one line in `error`, when the official API's account cannot
// be had (a usage error: the command ends with status 2 before it asks).
std::optional<SourceSettings> Cli_ChosenSource(BackendChoice backend,
                                               const std::optional<std::string>& service,
                                               std::string& error);
