#include "official_credentials.h"

#include <cstring>

#include "messages.h"

namespace {

// The start of every line that asks for an account.
std::string Needed() {
  return Cli_Local(
      "the official API needs an account: set PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY");
}

}  // namespace

std::string Cli_DescribeFileRefusal(const std::string& path, PrivateFileProblem problem,
                                    int systemError) {
  switch (problem) {
    case PrivateFileProblem::OpenToOthers:
      return Cli_Local(
          "refusing %s: group or others may read it; make it yours alone (chmod 600 %s)",
          {path, path});
    case PrivateFileProblem::NotYours:
      return Cli_Local("refusing %s: it belongs to another user; make it yours alone", {path});
    case PrivateFileProblem::SymbolicLink:
      return Cli_Local("refusing %s: it is a symbolic link; put the account in the file itself",
                       {path});
    case PrivateFileProblem::NotRegular:
      return Cli_Local("refusing %s: it is not a regular file", {path});
    case PrivateFileProblem::TooLarge:
      return Cli_Local("refusing %s: it is larger than 64 KiB, which no account needs", {path});
    case PrivateFileProblem::Missing:
    case PrivateFileProblem::Unreadable:
    case PrivateFileProblem::None:
      break;
  }
  if (systemError == 0) return Cli_Local("cannot read %s", {path});
  return Cli_Local("cannot read %s (%s)", {path, std::strerror(systemError)});
}

std::string Cli_DescribeAccountProblem(const OfficialAccountLookup& lookup) {
  switch (lookup.problem) {
    case AccountProblem::None:
      return {};
    case AccountProblem::NoAccount:
      return Cli_Local("%s, or write customer=... and key=... into %s", {Needed(), lookup.path});
    case AccountProblem::NoFolder:
      return Cli_Local(
          "%s (neither XDG_CONFIG_HOME nor HOME names a folder for an account file)", {Needed()});
    case AccountProblem::FileRefused:
      return Cli_DescribeFileRefusal(lookup.path, lookup.fileProblem, lookup.systemError);
    case AccountProblem::Incomplete:
      return Cli_Local("%s needs both a customer=... line and a key=... line", {lookup.path});
  }
  return {};
}
