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

namespace {

constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";
constexpr std::string_view OwnPrefix = "parcora-query:";

bool IsKeptControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

// The length of a well-formed UTF-8 sequence at `at` that is no control
// character; 0 when the byte there starts none.
size_t Utf8Shown(std::string_view text, size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t left = text.size() - at;
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return (lead < 0x20 && !IsKeptControl(lead)) || lead == 0x7F ? 0 : 1;
  auto continuation = [&](size_t k) { return k < left && IsContinuation(bytes[at + k]); };
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (!continuation(1)) return 0;
    return lead == 0xC2 && bytes[at + 1] <= 0x9F ? 0 : 2;  // C1 controls
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    const unsigned code =
        (lead & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu);
    return code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? 0 : 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if ((lead == 0xF0 && bytes[at + 1] < 0x90) || (lead == 0xF4 && bytes[at + 1] >= 0x90)) return 0;
    return 4;
  }
  return 0;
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
