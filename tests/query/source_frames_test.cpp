// The window's report when another source than the web endpoints answers:
// the same frame, its entries newest first, made from the facts.
#include "query_fixture.h"
#include "source_stand_ins.h"
#include "window/query_handlers.h"

namespace {

using SourceFrames = QueryFixture;

TEST_F(SourceFrames, AnotherSourcesTraceIsShownNewestFirstInTheWindowsFrame) {
  KdniaoService kdniao;
  kdniao.ServeShippers("YT1234567890", {{"YTO", "圆通速递"}});
  kdniao.ServeShipment("YT1234567890", {"YTO", "2", "",
                                        {{"2024-05-01 08:00:00", "【杭州市】已揽收", ""},
                                         {"2024-05-02 09:00:00", "【上海市】📦已到达", ""}},
                                        ""});
  // The web endpoints refuse this client; 快递鸟 answers.
  service.RequireBrowserSession();
  WindowSettings settings = Window_Settings();
  settings.query.sources = {WebSource(service), KdniaoSource(kdniao)};
  Window_UseSettings(settings);
  runtime.SetText(NumberBox, "YT1234567890");

  Query_Run();
  EXPECT_EQ(Report(), StartBanner() + EntryLine("2024-05-02 09:00:00", "【上海市】?已到达") +
                          EntryLine("2024-05-01 08:00:00", "【杭州市】已揽收") + HintOne() +
                          EndBanner());
}

}  // namespace
