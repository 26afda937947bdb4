#pragma once
// Where the official API's account comes from: the environment
// (PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY, both set), or else the
// private file $XDG_CONFIG_HOME/parcora/official-api with the lines
// "customer=..." and "key=...". The file is read as private_file.h says
// (the user's own regular file that nobody else may read, at most 64 KiB).
//
// What went wrong is a kind and facts for the front end to word; nothing
// here holds the key but the account itself.

#include <optional>
#include <string>

#include "config/private_file.h"
#include "query/source_settings.h"

enum class AccountProblem {
  None,
  NoAccount,     // neither the environment nor the file (which is missing) gives one
  NoFolder,      // not in the environment, and no folder says where the file would be
  FileRefused,   // the file is there but not private or not readable: see fileProblem
  Incomplete,    // the file lacks the customer or the key line
};

struct OfficialAccountLookup {
  std::optional<OfficialAccount> account;
  AccountProblem problem = AccountProblem::None;
  PrivateFileProblem fileProblem = PrivateFileProblem::None;
  int systemError = 0;
  std::string path;  // the account file's path; empty with NoFolder
};

OfficialAccountLookup Config_OfficialAccount();

// The account in the file's text, or nullopt when a line is missing.
std::optional<OfficialAccount> Config_ParseOfficialAccount(const std::string& text);
