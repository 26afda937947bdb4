#pragma once
// Text from a tracking service, made safe to write to a terminal: whatever
// it holds, it cannot move the cursor, change colours, reorder what follows
// it or break the one-line-per-item output.

#include <string>
#include <string_view>

#include "cli_options.h"

// UTF-8 in, valid UTF-8 out. Tab, line feed, carriage return, vertical tab,
// form feed and the Unicode line and paragraph separators become a space;
// every other control character (C0, DEL, C1) and the bidirectional
// embedding, override and isolate marks become U+FFFD, as does malformed
// UTF-8.
std::string Cli_TerminalSafe(std::string_view utf8);
// The same, appended to `out`.
void Cli_AppendTerminalSafe(std::string& out, std::string_view utf8);

// JSON text as dumped, with DEL and the C1 controls (which JSON leaves as
// they are) written as \u escapes: the same document, and nothing in it
// that a terminal acts on or standard output would have to replace.
std::string Cli_JsonEscapingControls(std::string json);

// The program's own prefix of a message on standard error.
inline constexpr std::string_view Cli_MessagePrefix = "parcora-query: ";

// What standard output may carry to a terminal, as a stream: the report's
// line breaks and tabs stay, every other control character (C0, DEL, C1)
// and every byte that is no character of the encoding becomes U+FFFD
// (UTF-8) or "?" (code page 936, where a trail byte is 0x40..0x7E or
// 0x80..0xFE, never a control), and no line may begin with the program's
// own "parcora-query:" (a U+FFFD or "?" goes before it), so nothing from a
// service passes for one of its messages. A line start seen at the end of
// one write with the beginning of the prefix after it is held until the
// next write (or Release) shows whether the prefix is complete. The
// encoding may change from one write to the next.
class TerminalStream {
 public:
  // Appends what `bytes`, in `encoding`, may show of the stream to `out`.
  void Append(std::string& out, std::string_view bytes, OutputEncoding encoding);
  // Appends what is held back.
  void Release(std::string& out);

 private:
  void AppendFrom(std::string& out, std::string_view bytes, OutputEncoding encoding);

  bool atLineStart_ = true;
  std::string held_;
};
