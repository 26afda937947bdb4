#include "query/method_runs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "query/json_reply_scan.h"
#include "query/report_clock.h"
#include "text/code_page.h"
#include "text/text_between.h"
#include "text/unescape.h"

namespace {

// Where a lazy time group of method two runs over the location member; it is
// removed from both pieces of every entry.
constexpr std::string_view LocationDelimiter = "\",\"location\":\"";

struct MethodPattern {
  std::string_view pattern;
  int timeGroup;
  int contextGroup;
};

constexpr MethodPattern MethodOnePattern{
    R"re({"time":"(.*?)","location":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 3};
constexpr MethodPattern MethodTwoPattern{
    R"re({"time":"(.*?)","context":"(.*?)","ftime":"(.*?)"})re", 1, 2};

Text WithoutLocationDelimiter(Text text) {
  // A piece without a double quote cannot hold the delimiter and needs no
  // pass through Text_ReplacePairs, which keeps long reports cheap.
  if (text.find('"') == Text::npos) return text;
  return Text_ReplacePairs(text, LocationDelimiter, "");
}

}  // namespace

MethodRun Method_RunPattern(QueryMethod method, const Text& replyText, RegexObject* regex) {
  const MethodPattern& pattern = method == QueryMethod::One ? MethodOnePattern : MethodTwoPattern;
  std::optional<RegexObject> own;
  RegexObject& object = regex ? *regex : own.emplace();
  object.Create(Text(pattern.pattern), replyText);
  MethodRun run;
  run.method = method;
  // A frame shows at most as many entries as a reply may hold (the limit of
  // its reader): far more than any parcel's trace has, while a reply padded
  // with hundreds of thousands of matches cannot make a report that no
  // window holds in reasonable memory.
  const int matchCount = std::min(object.MatchCount(), static_cast<int>(kReplyMaxItems));
  run.entries.reserve(matchCount > 0 ? static_cast<size_t>(matchCount) : 0);
  for (int entryIndex = 1; entryIndex <= matchCount; ++entryIndex) {
    Text time = Text_UnescapeUnicode(object.SubMatchText(entryIndex, pattern.timeGroup));
    Text context = Text_UnescapeUnicode(object.SubMatchText(entryIndex, pattern.contextGroup));
    run.entries.push_back(
        {WithoutLocationDelimiter(std::move(time)), WithoutLocationDelimiter(std::move(context))});
  }
  run.finishedAt = Query_CurrentTime();
  return run;
}

MethodRun Method_RunOverEntries(QueryMethod method, const std::vector<ReplyEntry>& entries) {
  MethodRun run;
  run.method = method;
  for (const ReplyEntry& entry : entries) {
    run.entries.push_back({Code_Utf8ToAnsi(entry.time.value_or(std::string())),
                           Code_Utf8ToAnsi(entry.context.value_or(std::string()))});
  }
  run.finishedAt = Query_CurrentTime();
  return run;
}
