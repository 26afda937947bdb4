#include "query/query_procedure.h"

#include <string_view>
#include <utility>

#include "query/reply_reading.h"
#include "query/report_clock.h"
#include "query/track_regex.h"
#include "query/track_service.h"
#include "text/code_page.h"
#include "text/text_between.h"
#include "text/unescape.h"
#include "ui/control_names.h"
#include "ui/window_runtime.h"

namespace {

// Where a lazy time group of method two runs over the location member; it is
// removed from both pieces of every entry.
constexpr std::string_view LocationDelimiter = "\",\"location\":\"";

struct MethodPattern {
  QueryMethod method;
  std::string_view pattern;
  int timeGroup;
  int contextGroup;
};

constexpr MethodPattern MethodOnePattern{
    QueryMethod::One,
    R"re({"time":"(.*?)","location":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 3};
constexpr MethodPattern MethodTwoPattern{
    QueryMethod::Two, R"re({"time":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 2};

Text TypedNumber() { return Ui_GetText(NumberBox); }

// An empty number is never sent: the fetch counts as failed.
Text FetchForNumber(const Text& number, const Text& address) {
  return number.empty() ? Text() : Ui_FetchPage(address);
}

Text WithoutLocationDelimiter(Text text) {
  // A piece without a double quote cannot hold the delimiter and needs no
  // pass through Text_ReplacePairs, which keeps long reports cheap.
  if (text.find('"') == Text::npos) return text;
  return Text_ReplacePairs(text, LocationDelimiter, "");
}

MethodRun RunMethod(const MethodPattern& pattern, const Text& replyText) {
  Query_CreateTrackRegex();
  RegexObject& regex = *TrackRegex;
  regex.Create(Text(pattern.pattern), replyText);
  MethodRun run;
  run.method = pattern.method;
  const int matchCount = regex.MatchCount();
  run.entries.reserve(matchCount > 0 ? static_cast<size_t>(matchCount) : 0);
  for (int entryIndex = 1; entryIndex <= matchCount; ++entryIndex) {
    Text time = Text_UnescapeUnicode(regex.SubMatchText(entryIndex, pattern.timeGroup));
    Text context = Text_UnescapeUnicode(regex.SubMatchText(entryIndex, pattern.contextGroup));
    run.entries.push_back(
        {WithoutLocationDelimiter(std::move(time)), WithoutLocationDelimiter(std::move(context))});
  }
  run.finishedAt = Query_CurrentTime();
  return run;
}

bool Echoes(const Text& echoed, const Text& number) { return !number.empty() && echoed == number; }

}  // namespace

QueryResult Query_Perform(QueryKind kind) {
  QueryResult result;
  result.kind = kind;

  result.number = TypedNumber();
  const Text detection = FetchForNumber(result.number, Query_DetectionAddress(result.number));
  result.companyCode = Text_Between(detection, "[{\"comCode\":\"", "\",\"id\":\"");
  result.candidates = Reply_ReadCandidates(detection);

  Text number = TypedNumber();
  const Text replyText =
      Code_Utf8ToAnsi(FetchForNumber(number, Query_TraceAddress(result.companyCode, number)));
  result.echoedNumber = Text_Between(replyText, "\"nu\":\"", "\",\"");
  result.trace = Reply_ReadTrace(replyText);

  result.matched = Echoes(result.echoedNumber, TypedNumber());
  if (result.matched) {
    if (Ui_GetChecked(MethodOneBox) == CheckState::Checked) {
      result.methods.push_back(RunMethod(MethodOnePattern, replyText));
    }
    if (Ui_GetChecked(MethodTwoBox) == CheckState::Checked) {
      result.methods.push_back(RunMethod(MethodTwoPattern, replyText));
    }
  }
  return result;
}
