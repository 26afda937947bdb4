#pragma once
// The sources a command line asks: those --source names, in its order, or
// the one --backend names (web: kuaidi100, official: kuaidi100-official), or
// else the sources file's order, or else kuaidi100 alone; each with its
// settings and account from config/source_choice.h. --service replaces the
// first source's base; a given base is the user's choice, so the polling
// floor and the pause between parcels do not apply to it.

#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "config/source_choice.h"
#include "query/source_settings.h"

// Nothing, with one line in `error`, when the sources cannot be had (a
// usage error: the command ends with status 2 before it asks).
std::optional<std::vector<SourceSettings>> Cli_ChosenSources(
    const std::vector<SourceId>& named, std::optional<BackendChoice> backend,
    const std::optional<std::string>& service, std::string& error);

// Why the sources could not be had, in one line for a person; never holds a key.
std::string Cli_DescribeSourceChoice(const SourceChoice& choice);

// One line when --every asks more often than a source at its built-in
// address allows (30 seconds; 30 minutes for the official API, which locks
// a number queried more often); empty otherwise.
std::string Cli_PollingFloorError(const std::vector<SourceSettings>& sources, int everyMilliseconds);
