#pragma once
// Runs the query the options ask for, with no window: once, or
// on the timer of --every, writing the report or one JSON document per run to
// standard output and, for a run that failed, its reason to standard error.
// Returns the exit status: 0 when the service echoed the number in a reply
// it could read, 1 when the query failed (the error text was written, or the
// reply was not the service's JSON; the last run decides), 2 when the
// options cannot be acted on (the official API without an account).

#include "cli_options.h"

int Cli_RunQueries(const CliOptions& options);
