#pragma once
// Which sources a program asks, in which order, and with which accounts: the
// sources the user named for one run, or else the sources file's order, or
// else (no file) the tracking service's web endpoints alone, as the window
// has always asked them. Each source named takes its settings from the
// file's section for it; the official API's account comes from the file, or
// else from the environment or its own account file (official_account.h).
//
// A sources file that cannot be used (one that others may read, one with a
// fault) is never half used: the choice fails and says why.

#include <string>
#include <vector>

#include "config/official_account.h"
#include "config/sources_file.h"
#include "query/source_settings.h"

enum class SourceChoiceProblem {
  None,
  SourcesFile,        // the sources file cannot be used: see fileError
  NoOfficialAccount,  // kuaidi100-official without an account anywhere: see officialLookup
  NoKdniaoAccount,    // kdniao without its business id or its AppKey
};

struct SourceChoice {
  std::vector<SourceSettings> sources;  // in the order they are asked; empty with a problem
  SourceChoiceProblem problem = SourceChoiceProblem::None;
  std::string filePath;  // the sources file's path; empty when no folder says where
  SourcesFileError fileError;
  OfficialAccountLookup officialLookup;
};

// `named`: the sources to ask, in this order; empty: the file's order.
SourceChoice Config_ChooseSources(const std::vector<SourceId>& named);

// Gives each source the account it needs where its settings lack one (the
// official API's from the environment or its account file); the problem of
// the first source that has none anywhere, with the official lookup filled
// for NoOfficialAccount.
SourceChoiceProblem Config_CompleteAccounts(std::vector<SourceSettings>& sources,
                                            OfficialAccountLookup& officialLookup);
