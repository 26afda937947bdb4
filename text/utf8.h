#pragma once
// UTF-8 to UTF-16 and back, the same on every platform.

#include <cstddef>
#include <string>
#include <string_view>

// Malformed input does not stop the conversion: each maximal ill-formed
// subsequence (a lone continuation byte, a cut-short sequence, an overlong or
// surrogate form, a byte above F4) becomes one U+FFFD and decoding goes on.
void Utf8_AppendUtf16(std::string_view utf8, std::u16string& out);

// A lone surrogate becomes U+FFFD.
void Utf8_AppendFromUtf16(std::u16string_view units, std::string& out);

// Whether the text is UTF-8 through and through, as Utf8_AppendUtf16 reads it.
bool Utf8_IsWellFormed(std::string_view utf8);

// The length (1 to 4) of the well-formed character that starts at byte `at`
// of the text, as Utf8_AppendUtf16 reads it; 0 when none starts there.
size_t Utf8_SequenceLength(std::string_view utf8, size_t at);

// The text with each maximal ill-formed subsequence replaced by U+FFFD, as
// Utf8_AppendUtf16 reads it; well-formed text comes back unchanged.
std::string Utf8_Repaired(std::string_view utf8);
