#pragma once
// Every byte parcora-query writes goes through here: standard output for
// what the user asked for (the report, JSON, lists) and standard error for
// messages, one line each. Texts from a service or a file travel in both,
// so both are made safe for a terminal here, where no caller can forget
// it (app/cli/terminal_text.h): on standard output the report's own line
// breaks and tabs stay and no other control character passes; on standard
// error a message is one line that nothing in it can break or forge. The
// one place to add another output rule; the messages come worded in the
// user's language (messages.h).

#include <string_view>

#include "cli_options.h"

// Standard output, in the encoding the bytes are in: the UTF-8 of
// everything but a report left in code page 936 (--encoding gbk).
void Cli_Write(std::string_view bytes, OutputEncoding encoding = OutputEncoding::Utf8);
// Makes what was written so far visible (after a run, before a wait).
void Cli_Flush();
// "parcora-query: " and the message on standard error, as one line whose
// control characters cannot reach the terminal. What standard output holds
// so far is shown first, so the two keep their order on one screen.
void Cli_Say(std::string_view message);
