#pragma once
// Where the official API's account comes from: the environment
// (PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY), or else the file
// $XDG_CONFIG_HOME/parcora/official-api (~/.config/parcora/official-api),
// lines "customer=..." and "key=...". A file that group or others may read
// is refused: it holds a secret.

#include <optional>
#include <string>

#include "query/source_settings.h"

struct CredentialsLookup {
  std::optional<OfficialAccount> credentials;
  std::string error;  // one line for a person; never holds the key
};

CredentialsLookup Cli_LoadOfficialCredentials();
