#pragma once
// The official API's account for the command line: config/official_account.h
// finds it (the environment, or else the private file
// $XDG_CONFIG_HOME/parcora/official-api); this words what kept it from being
// found, in one line for a person that never holds the key.

#include <optional>
#include <string>

#include "config/official_account.h"
#include "query/source_settings.h"

struct CredentialsLookup {
  std::optional<OfficialAccount> credentials;
  std::string error;  // one line for a person; never holds the key
};

CredentialsLookup Cli_LoadOfficialCredentials();

// The line for a lookup that found no account.
std::string Cli_DescribeAccountProblem(const OfficialAccountLookup& lookup);
