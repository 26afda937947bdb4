// Takes the README's picture of the watch list: the main window after one
// query against the tracking-service stand-in, and beside it the list
// window over a temporary watch list, its first parcel's history in the
// pane under the table. Run it under xvfb-run:
//   xvfb-run -a BUILD/docs/watch_window_screenshot docs/watch-window.png
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <cstdio>

#include "screenshot_scene.h"
#include "text/code_page.h"
#include "watch/watch_store.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/watch_list_access.h"

namespace {

// The moment the picture is taken, as the main window's clock line shows it:
// the list's check times and first-seen times lead up to it.
int64_t PictureNow() {
  return QDateTime(QDate(2016, 9, 22), QTime(10, 30, 12)).toSecsSinceEpoch();
}

void Seed(const std::string& path) {
  WatchStore store(path, WatchAccess::Write);
  const int64_t now = PictureNow();
  auto add = [&](const char* number, const char* name, const char* company) {
    ParcelChanges changes;
    changes.name = name;
    if (*company) changes.company = company;
    store.AddOrUpdate(number, changes, now - 86400);
  };
  add("YT1234567890", "书", "");
  add("SF1234567890123", "鞋", "");
  add("ZTO7788990011", "台灯", "zhongtong");
  add("JT5566778899", "耳机", "");
  const auto due = store.DueParcels(now, Politeness::CustomService);
  ParcelQueryResult moving;
  moving.company = "yuantong";
  moving.state = 0;
  moving.entries = {{"2016-09-21 20:11:05", "【杭州市】 快件已从杭州转运中心发出，准备发往上海转运中心"},
                    {"2016-09-21 16:40:17", "【杭州市】 圆通速递 杭州滨江区公司 已揽收"}};
  store.Record(due[0].id, moving, now - 50400);
  moving.state = 5;
  moving.entries.insert(moving.entries.begin(),
                        {{"2016-09-22 07:48:21", "【上海市】 派件员正在为您派件，电话：13800000000"},
                         {"2016-09-22 03:12:40", "【上海市】 已到达 上海转运中心"}});
  store.Record(due[0].id, moving, now - 600);
  ParcelQueryResult delivered;
  delivered.company = "shunfeng";
  delivered.state = 3;
  delivered.delivered = true;
  delivered.entries = {{"2016-09-21 16:02:44", "【深圳市】 已签收，签收人：前台"}};
  store.Record(due[1].id, delivered, now - 900);
  ParcelQueryResult failed;
  failed.failure = QueryFailure{.kind = FailureKind::PhoneRequired,
                                .serviceMessage = "快递公司参数异常：验证码错误"};
  store.Record(due[2].id, failed, now - 300);
  ParcelQueryResult waiting;
  waiting.company = "jtexpress";
  waiting.state = 5;
  waiting.awaitingPickup = true;
  waiting.pickupCode = "5-5-9-13";
  waiting.entries = {{"2016-09-22 09:05:31", "【妈妈驿站】您的快件已到苍山下坡驿站，请凭取件码5-5-9-13及时取件"}};
  store.Record(due[3].id, waiting, now - 1200);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  QTemporaryDir directory;
  const std::string path = directory.filePath(QStringLiteral("watch.sqlite3")).toStdString();
  Seed(path);
  TrackingService service;
  service.ServeEntries({
      {"2016-09-21 09:03:54", "", TrackingService::JsonEscape("【上海市】 已到达 上海转运中心"), ""},
      {"2016-09-22 07:48:21", "", TrackingService::JsonEscape("【上海市】 派件员正在为您派件"), ""},
  });
  Screenshot_SetUpProgram(service);

  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  WatchWindowSetup setup;
  setup.databasePath = path;
  auto access = std::make_unique<WatchListAccess>(runtime, setup);
  RecordWindow* main = runtime.ShowWindow(MainWindowName);
  if (!QTest::qWaitForWindowExposed(main)) return 1;
  Ui_SetText(NumberBox, "YT1234567890");
  Screenshot_ClickQuery(main);
  WatchWindow* list = access->OpenList();
  list->resize(1040, 560);
  if (!QTest::qWaitForWindowExposed(list)) return 1;
  // The first parcel chosen, so the pane under the table shows its history.
  auto* table = list->findChild<QTableWidget*>(QStringLiteral("watchTable"));
  table->setCurrentCell(0, WatchWindow::NameColumn);
  QTest::qWait(1100);  // one tick of the clock line

  const QPixmap left = main->grab();
  const QPixmap right = list->grab();
  constexpr int Gap = 12;
  QPixmap both(left.width() + Gap + right.width(), std::max(left.height(), right.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, left);
  painter.drawPixmap(left.width() + Gap, 0, right);
  painter.end();
  const bool saved = both.save(QString::fromLocal8Bit(argv[1]));
  access.reset();
  delete main;
  Ui_SetRuntime(nullptr);
  Query_ReleaseTrackRegex();
  return saved ? 0 : 1;
}
