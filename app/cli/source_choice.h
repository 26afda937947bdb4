#pragma once
// The sources a command line asks, from --source, --backend, --service and
// the sources file: the web endpoints, the official API (with its account)
// or kdniao (with its account), each at its built-in address or at the one
// given. A given address is the user's choice, so the polling floor and the
// pause between parcels do not apply to it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"
#include "query/source_settings.h"

// Nothing, with one line in `error`, when the official API's account cannot
// be had (a usage error: the command ends with status 2 before it asks).
std::optional<SourceSettings> Cli_ChosenSource(BackendChoice backend,
                                               const std::optional<std::string>& service,
                                               std::string& error);

// The value of --source: source names separated by commas ("kuaidi100",
// "kdniao", "kuaidi100-official"), each once; nothing, with one line in
// `error`, for any other value.
std::optional<std::vector<SourceId>> Cli_SourceNames(std::string_view value, std::string& error);

// What a command line says about where to ask.
struct SourceRequest {
  std::optional<std::vector<SourceId>> named;  // --source, in order
  std::optional<BackendChoice> backend;        // --backend
  std::optional<std::string> service;          // --service
};

// The sources to ask, in order:
//  - with --source, those, each with its section of the sources file (its
//    account and address) where the file has one, else at its built-in
//    address; the official API's account may also come from the environment
//    or its own file (official_credentials.h);
//  - with --backend or --service alone, that one backend, as before the
//    sources file existed: the file is not read;
//  - with none of them, the sources file's order, or the web endpoints alone
//    when there is no sources file.
// --service gives the address of the one source asked. Nothing, with one
// line in `error`, for a usage error: --source with --backend, --service with
// several sources, a faulty sources file, a source without its account.
std::optional<std::vector<SourceSettings>> Cli_ChosenSources(const SourceRequest& request,
                                                             std::string& error);
