#include "query/secret_mask.h"

#include <algorithm>

#include "query/track_service.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view Mask = "***";

std::string LowerHex(std::string text) {
  // Only the two digits after each "%" change; the rest of an encoded text
  // is unreserved characters, kept as they are.
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
    for (size_t digit = at + 1; digit < at + 3 && digit < text.size(); ++digit) {
      if (text[digit] >= 'A' && text[digit] <= 'F') text[digit] = static_cast<char>(text[digit] + 32);
    }
  }
  return text;
}

void AddForm(std::vector<std::string>& forms, std::string form) {
  if (form.empty() || std::find(forms.begin(), forms.end(), form) != forms.end()) return;
  forms.push_back(std::move(form));
}

void LongestFirst(std::vector<std::string>& forms) {
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

// The length of the longest form that starts at `at`; 0 for none.
size_t MatchAt(std::string_view text, size_t at, const std::vector<std::string>& forms) {
  for (const std::string& form : forms) {
    if (text.compare(at, form.size(), form) == 0) return form.size();
  }
  return 0;
}

bool IsGbkLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// One pass: each occurrence is replaced and the search goes on after it.
// `step` gives the length of the character at a position.
template <typename Step>
void MaskForms(std::string& text, const std::vector<std::string>& forms, Step step) {
  if (forms.empty() || text.empty()) return;
  std::string masked;
  size_t copied = 0;
  bool changed = false;
  for (size_t at = 0; at < text.size();) {
    if (const size_t length = MatchAt(text, at, forms)) {
      masked.append(text, copied, at - copied);
      masked += Mask;
      at += length;
      copied = at;
      changed = true;
    } else {
      at += step(text, at);
    }
  }
  if (!changed) return;
  masked.append(text, copied, std::string::npos);
  text = std::move(masked);
}

void MaskOptional(std::optional<std::string>& text, const SecretMask& mask) {
  if (text) mask.MaskUtf8(*text);
}

void MaskFailure(QueryFailure& failure, const SecretMask& mask) {
  mask.MaskUtf8(failure.host);
  MaskOptional(failure.serviceCode, mask);
  mask.MaskUtf8(failure.serviceMessage);
  mask.MaskUtf8(failure.echoedNumber);
}

}  // namespace

SecretMask::SecretMask(std::span<const std::string> secrets) {
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    const std::string encoded = Query_PercentEncode(secret);
    for (std::string form : {secret, encoded, LowerHex(encoded)}) {
      AddForm(gbkForms_, form == secret ? Code_Utf8ToAnsi(secret) : form);
      AddForm(utf8Forms_, std::move(form));
    }
  }
  LongestFirst(utf8Forms_);
  LongestFirst(gbkForms_);
}

void SecretMask::MaskUtf8(std::string& text) const {
  // UTF-8 synchronises by itself: a form that is UTF-8 matches only where a
  // character starts.
  MaskForms(text, utf8Forms_, [](const std::string&, size_t) { return size_t{1}; });
}

void SecretMask::MaskGbk(Text& text) const {
  MaskForms(text, gbkForms_, [](const std::string& gbk, size_t at) -> size_t {
    const bool pair = IsGbkLead(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() &&
                      static_cast<unsigned char>(gbk[at + 1]) >= 0x40;
    return pair ? 2 : 1;
  });
}

std::vector<std::string> Secret_OfOptions(const QueryOptions& options) {
  std::vector<std::string> secrets;
  for (const SourceSettings& source : options.sources) {
    for (std::string& secret : Source_Secrets(source)) secrets.push_back(std::move(secret));
  }
  return secrets;
}

void Secret_MaskResult(QueryResult& result, const SecretMask& mask) {
  if (mask.Empty()) return;
  mask.MaskUtf8(result.companyCode);
  for (CompanyCandidate& candidate : result.candidates) {
    mask.MaskUtf8(candidate.code);
    mask.MaskUtf8(candidate.name);
  }
  TraceReplyFacts& trace = result.trace;
  for (ReplyValue* member : {&trace.number, &trace.status, &trace.message, &trace.state,
                             &trace.ischeck, &trace.company}) {
    MaskOptional(*member, mask);
  }
  for (ReplyEntry& entry : trace.entries) {
    for (ReplyValue* member : {&entry.time, &entry.ftime, &entry.context, &entry.location}) {
      MaskOptional(*member, mask);
    }
  }
  for (ReplyEntry& entry : result.entries) {
    for (ReplyValue* member : {&entry.time, &entry.ftime, &entry.context, &entry.location}) {
      MaskOptional(*member, mask);
    }
  }
  MaskOptional(result.companyName, mask);
  for (MethodRun& run : result.methods) {
    for (ShownEntry& entry : run.entries) {
      mask.MaskGbk(entry.time);
      mask.MaskGbk(entry.context);
    }
  }
  if (result.failure) MaskFailure(*result.failure, mask);
  for (SourceAttempt& attempt : result.attempts) MaskFailure(attempt.failure, mask);
  MaskOptional(result.pickupCode, mask);
}
