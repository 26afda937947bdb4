#pragma once
// The official API's account for the command line: config/official_account.h
// finds it (the environment, or else the private file
// $XDG_CONFIG_HOME/parcora/official-api); this words what kept it from being
// found, in one line for a person that never holds the key.

#include <optional>
#include <string>

#include "config/official_account.h"
#include "query/source_settings.h"

// Why a private file (an account file, the sources file) is refused.
std::string Cli_DescribeFileRefusal(const std::string& path, PrivateFileProblem problem,
                                    int systemError);

// The line for a lookup that found no account.
std::string Cli_DescribeAccountProblem(const OfficialAccountLookup& lookup);
