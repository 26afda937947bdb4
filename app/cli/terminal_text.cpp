#include "terminal_text.h"

#include <algorithm>

#include "text/utf8.h"

namespace {

constexpr char16_t Replacement = u'\uFFFD';

char16_t Shown(char16_t unit) {
  switch (unit) {
    case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
    case u'\u2028': case u'\u2029':
      return u' ';
    default: break;
  }
  if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return Replacement;
  if ((unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069)) return Replacement;
  return unit;
}

}  // namespace

std::string Cli_TerminalSafe(std::string_view utf8) {
  // Numbers, times and codes are printable ASCII, with nothing to replace.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return std::string(utf8);
  }
  // Decoding already turns malformed sequences into U+FFFD.
  std::u16string units;
  Utf8_AppendUtf16(utf8, units);
  for (char16_t& unit : units) unit = Shown(unit);
  std::string safe;
  Utf8_AppendFromUtf16(units, safe);
  return safe;
}
