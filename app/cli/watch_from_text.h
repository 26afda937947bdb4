#pragma once
// `parcora-query watch add --from-text`: the message a user pastes on
// standard input (UTF-8, at most 1 MiB) added to the watch list, each
// tracking number in it and each pickup code it gives for a parcel on the
// list, with one line on standard output per number added or updated and per
// code attached, and one on standard error per code that went nowhere.

#include <optional>

#include "couriers/pickup_message.h"
#include "watch/watch_store.h"
#include "watch_options.h"

inline constexpr size_t WatchMessageLimit = 1024 * 1024;

// The message on standard input, read. Nothing, with a line on standard
// error and the exit status in `status`, when it cannot be read, is larger
// than WatchMessageLimit or is not UTF-8, or when --name, --company or
// --phone were given and it does not name exactly one number (a usage
// error). The watch list is not touched before this.
std::optional<MessageReading> Cli_ReadWatchMessage(const WatchOptions& options, int& status);

// Adds what the message names; the exit status: 0 when a number was added or
// updated or a code attached, 1 when nothing came of the message.
int Cli_AddFromMessage(WatchStore& store, const MessageReading& reading,
                       const WatchOptions& options, int64_t now);
