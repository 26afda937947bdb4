#include "terminal_text.h"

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

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whether the text is well-formed UTF-8 that holds nothing Shown() would
// change: most texts are, and they need no round trip through UTF-16.
bool AlreadySafe(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      if (i + 1 >= size || !IsContinuation(bytes[i + 1])) return false;
      if (lead == 0xC2 && bytes[i + 1] <= 0x9F) return false;  // C1 controls
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (i + 2 >= size || !IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2])) return false;
      const unsigned code = (lead & 0x0Fu) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu);
      if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return false;
      if ((code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) return false;
      i += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (i + 3 >= size || !IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2]) ||
          !IsContinuation(bytes[i + 3])) {
        return false;
      }
      if ((lead == 0xF0 && bytes[i + 1] < 0x90) || (lead == 0xF4 && bytes[i + 1] >= 0x90)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void Cli_AppendTerminalSafe(std::string& out, std::string_view utf8) {
  if (AlreadySafe(utf8)) {
    out += utf8;
    return;
  }
  // Decoding already turns malformed sequences into U+FFFD.
  std::u16string units;
  Utf8_AppendUtf16(utf8, units);
  for (char16_t& unit : units) unit = Shown(unit);
  Utf8_AppendFromUtf16(units, out);
}

std::string Cli_TerminalSafe(std::string_view utf8) {
  std::string safe;
  Cli_AppendTerminalSafe(safe, utf8);
  return safe;
}
