#pragma once
// Every byte parcora-query writes goes through here: standard output for
// what the user asked for (the report, JSON, lists), exactly as given, and
// standard error for messages, one line each, made safe for a terminal. The
// one place to add a message catalogue or another output rule.

#include <string_view>

// Standard output, byte for byte.
void Cli_Write(std::string_view bytes);
// Makes what was written so far visible (after a run, before a wait).
void Cli_Flush();
// "parcora-query: " and the message on standard error, as one line whose
// control characters cannot reach the terminal. What standard output holds
// so far is shown first, so the two keep their order on one screen.
void Cli_Say(std::string_view message);
