#pragma once
// Runs the query the options ask for, with no window: once, or
// on the timer of --every, writing the report or one JSON document per run to
// standard output and, for a run that failed, its reason to standard error.
// Returns the exit status: 0 when a source answered, 1 when none did (the
// error text was written, or a refusal that echoed the number; the last run
// decides), 2 when the options cannot be acted on (a source without its
// account, a sources file that cannot be used).

#include "cli_options.h"

int Cli_RunQueries(const CliOptions& options);
