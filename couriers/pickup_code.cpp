#include "couriers/pickup_code.h"

#include <algorithm>
#include <memory>

#include "couriers/folded_text.h"
#include "regex/regex_engine.h"

namespace {

// Quotes and brackets that may enclose a code (full-width ones are folded).
constexpr std::u16string_view kOpening = u"[\"“”'‘’『「【\\[(<《]?";
constexpr std::u16string_view kClosing = u"[\"“”'‘’』」】\\])>》]?";

// The code itself, in group 1. A date (2024-05-12) is not a shelf code; a
// code must not run on into letters, digits, a time's colon or a decimal point.
constexpr std::u16string_view kCode =
    u"(?!(?:19|20)\\d\\d-[01]?\\d-[0-3]?\\d(?!\\d))"
    u"((?:[A-Za-z]{1,2}-?)?\\d{1,4}(?:-\\d{1,5}){1,3}"
    u"|(?=[A-Za-z]{0,3}\\d)[A-Za-z0-9]{4,8})"
    u"(?![A-Za-z0-9]|[-:.]\\d)";

std::unique_ptr<RegexEngine> Compile(std::initializer_list<std::u16string_view> pieces) {
  std::u16string pattern;
  for (std::u16string_view piece : pieces) pattern += piece;
  return RegexEngine::Compile(pattern, false);
}

struct CodePatterns {
  std::unique_ptr<RegexEngine> afterCodeWord = Compile(
      {u"(?:取件码|取货码|提货码|取件密码|取货密码|提货密码|取件号|取货号|提货号|取件编码|提货编码|密码)\\s*(?:为|是)?\\s*:?\\s*",
       kOpening, u"\\s*", kCode});
  std::unique_ptr<RegexEngine> betweenCertifyAndGo =
      Compile({u"凭\\s*", kOpening, u"\\s*", kCode, u"\\s*", kClosing,
               u"\\s*(?:到|至|去|前往|取|领|提)"});
  std::unique_ptr<RegexEngine> nextInList =
      Compile({u"^\\s*", kClosing, u"\\s*[,、/]\\s*", kOpening, u"\\s*", kCode});
};

// Compiled once; an engine is safe to share between threads.
const CodePatterns& Patterns() {
  static const CodePatterns patterns;
  return patterns;
}

std::string CodeText(std::u16string_view units) {
  std::string code = Fold_Ascii(units);
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return code;
}

// Adds the codes of one list, its first code at [begin, end).
void AddListFrom(std::u16string_view folded, int begin, int end,
                 std::vector<PickupCodeAt>& found) {
  const RegexEngine* next = Patterns().nextInList.get();
  while (true) {
    found.push_back({CodeText(folded.substr(begin, end - begin)), static_cast<size_t>(begin)});
    if (!next) return;
    RegexSpans spans = next->FindAll(folded.substr(end), false);
    if (spans.MatchCount() == 0) return;
    const int* match = spans.Match(0);
    begin = end + match[2];
    end = end + match[3];
  }
}

}  // namespace

std::vector<PickupCodeAt> PickupCode_FindAll(std::u16string_view folded) {
  std::vector<PickupCodeAt> found;
  for (const RegexEngine* engine :
       {Patterns().afterCodeWord.get(), Patterns().betweenCertifyAndGo.get()}) {
    if (!engine) continue;
    RegexSpans spans = engine->FindAll(folded, true);
    for (int m = 0; m < spans.MatchCount(); ++m) {
      const int* match = spans.Match(m);
      AddListFrom(folded, match[2], match[3], found);
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const PickupCodeAt& a, const PickupCodeAt& b) { return a.position < b.position; });
  std::vector<PickupCodeAt> distinct;
  for (PickupCodeAt& code : found) {
    bool seen = std::any_of(distinct.begin(), distinct.end(),
                            [&](const PickupCodeAt& kept) { return kept.code == code.code; });
    if (!seen) distinct.push_back(std::move(code));
  }
  return distinct;
}
