#pragma once
// Hides a source's secrets (the official API's key, 快递鸟's AppKey) in any
// text that might be shown, stored or sent to the desktop. A service may
// echo a key as it was given or as it went out in an address
// (percent-encoded, with either case of hex digits); the report's frames
// hold code page 936, where the key reads as its 936 bytes. Each
// occurrence becomes "***", and the search goes on after it, so a key made
// of the mask's own characters neither loops nor grows the text more than
// once per occurrence.

#include <span>
#include <string>
#include <vector>

#include "query/query_options.h"
#include "query/query_result.h"
#include "text/text_primitives.h"

class SecretMask {
 public:
  // Secrets in UTF-8; empty ones are no secret.
  explicit SecretMask(std::span<const std::string> secrets);

  bool Empty() const { return utf8Forms_.empty(); }
  // In a UTF-8 text.
  void MaskUtf8(std::string& text) const;
  // In a code page 936 text: only at the start of a character, so a match
  // that would begin in the second byte of one is no occurrence.
  void MaskGbk(Text& text) const;

 private:
  std::vector<std::string> utf8Forms_;  // longest first
  std::vector<std::string> gbkForms_;   // longest first
};

// The secrets of every source a query may ask.
std::vector<std::string> Secret_OfOptions(const QueryOptions& options);

// Every text of a result a service wrote: the facts (UTF-8), the frames
// (code page 936) and the failures. The number asked for is the user's own
// and stays as given.
void Secret_MaskResult(QueryResult& result, const SecretMask& mask);
