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

// The code point of a well-formed sequence of `length` bytes.
char32_t CodePoint(const unsigned char* bytes, size_t length) {
  if (length == 1) return bytes[0];
  static constexpr unsigned char LeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t code = bytes[0] & LeadBits[length];
  for (size_t k = 1; k < length; ++k) code = code << 6 | (bytes[k] & 0x3Fu);
  return code;
}

// Whether the text is well-formed UTF-8 that holds nothing Shown() would
// change: most texts are, and they need no round trip through UTF-16.
bool AlreadySafe(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = Utf8_SequenceLength(utf8, i);
    if (length == 0) return false;
    const char32_t code = CodePoint(bytes + i, length);
    if (code <= 0xFFFF && Shown(static_cast<char16_t>(code)) != code) return false;
    i += length;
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

namespace {

constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";
constexpr std::string_view OwnPrefix = "parcora-query:";

bool IsKeptControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

// The length of a well-formed UTF-8 sequence at `at` that is no control
// character; 0 when the byte there starts none.
size_t Utf8Shown(std::string_view text, size_t at) {
  const size_t length = Utf8_SequenceLength(text, at);
  if (length == 0 || length > 2) return length;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const char32_t code = CodePoint(bytes, length);
  const bool control = (code < 0x20 && !IsKeptControl(bytes[0])) || (code >= 0x7F && code <= 0x9F);
  return control ? 0 : length;
}

// The same in code page 936: one byte below 0x80 (0x80 itself is the euro
// sign), or a lead byte 0x81..0xFE with its trail byte.
size_t GbkShown(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return (byte < 0x20 && !IsKeptControl(byte)) || byte == 0x7F ? 0 : 1;
  if (byte == 0x80) return 1;
  if (byte == 0xFF || at + 1 >= text.size()) return 0;
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 0;
}

}  // namespace

std::string Cli_JsonEscapingControls(std::string json) {
  // Outside its strings a JSON text is ASCII punctuation, digits and
  // letters, so these bytes stand inside strings, where an escape means
  // the same character. A C1 control is C2 80..C2 9F in UTF-8; C2 is never
  // the second byte of a character.
  static constexpr char Hex[] = "0123456789abcdef";
  auto escaped = [](unsigned code) { return std::string("\\u00") + Hex[code >> 4] + Hex[code & 0xF]; };
  std::string out;
  size_t copied = 0;
  for (size_t at = 0; at < json.size(); ++at) {
    const auto byte = static_cast<unsigned char>(json[at]);
    unsigned code = 0;
    size_t length = 0;
    if (byte == 0x7F) {
      code = 0x7F;
      length = 1;
    } else if (byte == 0xC2 && at + 1 < json.size() &&
               static_cast<unsigned char>(json[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(json[at + 1]) <= 0x9F) {
      code = static_cast<unsigned char>(json[at + 1]);
      length = 2;
    } else {
      continue;
    }
    out.append(json, copied, at - copied);
    out += escaped(code);
    at += length - 1;
    copied = at + 1;
  }
  if (copied == 0) return json;
  out.append(json, copied, std::string::npos);
  return out;
}

void TerminalStream::Append(std::string& out, std::string_view bytes, OutputEncoding encoding) {
  if (held_.empty()) return AppendFrom(out, bytes, encoding);
  std::string joined = std::move(held_);
  held_.clear();
  joined += bytes;
  AppendFrom(out, joined, encoding);
}

void TerminalStream::Release(std::string& out) {
  if (held_.empty()) return;
  // What is held is a line start followed by less than the whole prefix.
  out += held_;
  held_.clear();
  atLineStart_ = false;
}

void TerminalStream::AppendFrom(std::string& out, std::string_view bytes,
                                OutputEncoding encoding) {
  const std::string_view replacement = encoding == OutputEncoding::Utf8 ? Utf8Replacement : "?";
  out.reserve(out.size() + bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    if (atLineStart_) {
      const std::string_view rest = bytes.substr(at, OwnPrefix.size());
      if (rest.size() < OwnPrefix.size() && OwnPrefix.starts_with(rest)) {
        held_.assign(rest);
        return;
      }
      if (rest == OwnPrefix) out += replacement;
    }
    const size_t length =
        encoding == OutputEncoding::Utf8 ? Utf8Shown(bytes, at) : GbkShown(bytes, at);
    if (length == 0) {
      out += replacement;
      atLineStart_ = false;
      ++at;
      continue;
    }
    out.append(bytes, at, length);
    atLineStart_ = bytes[at] == '\n' || bytes[at] == '\r';
    at += length;
  }
}
