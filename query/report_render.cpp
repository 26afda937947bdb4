#include "query/report_render.h"

#include "query/report_texts.h"

namespace {

const Text& HintLine(QueryMethod method) {
  return method == QueryMethod::One ? Report_HintMethodOne() : Report_HintMethodTwo();
}

void AddFrame(std::vector<Text>& pieces, const MethodRun& run, QueryKind kind) {
  pieces.push_back(Report_StartBanner());
  for (const ShownEntry& entry : run.entries) {
    pieces.push_back(entry.time + Report_TimeSeparator());
    pieces.push_back(entry.context + "\r\n\r\n");
  }
  if (kind == QueryKind::Button) pieces.push_back(HintLine(run.method));
  pieces.push_back(Report_EndBanner(Time_ToText(run.finishedAt)));
}

}  // namespace

std::vector<Text> Report_Pieces(const QueryResult& result) {
  std::vector<Text> pieces;
  for (const MethodRun& run : result.methods) AddFrame(pieces, run, result.kind);
  if (!result.matched) pieces.push_back(Report_ErrorText());
  return pieces;
}
