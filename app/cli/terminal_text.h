#pragma once
// Text from a tracking service, made safe to write to a terminal: whatever
// it holds, it cannot move the cursor, change colours, reorder what follows
// it or break the one-line-per-item output.

#include <string>
#include <string_view>

// UTF-8 in, valid UTF-8 out. Tab, line feed, carriage return, vertical tab,
// form feed and the Unicode line and paragraph separators become a space;
// every other control character (C0, DEL, C1) and the bidirectional
// embedding, override and isolate marks become U+FFFD, as does malformed
// UTF-8.
std::string Cli_TerminalSafe(std::string_view utf8);
// The same, appended to `out`.
void Cli_AppendTerminalSafe(std::string& out, std::string_view utf8);
