#pragma once
// `parcora-query couriers [--json] [--names]`: the courier directory the
// programs carry, as a table, as one JSON document, or as every code, name
// and alias --company takes, one per line (for the shell's completion).

#include <string>
#include <vector>

// `arguments` are those after "couriers". Returns the exit status: 0, or 2
// for a usage error.
int Cli_RunCouriers(const std::vector<std::string>& arguments);

// The text `couriers --help` prints, ending in a line break.
std::string Cli_CouriersUsageText();
