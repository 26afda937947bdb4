#pragma once
// `parcora-query watch ...`: the watch list from the command line. Returns
// the exit status: 0 when done, 1 when a parcel's check failed, the parcel is
// not on the list or the watch list cannot be used, 2 for a usage error.

#include <string>
#include <vector>

// `arguments` are those after "watch".
int Cli_RunWatch(const std::vector<std::string>& arguments);
