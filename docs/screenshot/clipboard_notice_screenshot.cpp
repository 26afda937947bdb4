// Takes the README's picture of a tracking number on the clipboard offered
// over the report box, after a query against the tracking-service stand-in
// on 127.0.0.1. Run it under xvfb-run with the file to write:
//   xvfb-run -a BUILD/docs/clipboard_notice_screenshot docs/clipboard-notice.png
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "screenshot_scene.h"
#include "window/qt/clipboard_offer.h"
#include "window/qt/qt_runtime.h"
#include "window/window_runtime.h"
#include "window/window_switches.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  QTemporaryDir settingsFolder;
  const std::string switchesFile = settingsFolder.filePath(QStringLiteral("window.toml")).toStdString();
  WindowSwitches switches;
  switches.offerClipboardNumber = true;
  if (Window_WriteSwitches(switchesFile, switches).problem != PrivateWriteProblem::None) return 1;

  TrackingService service;
  service.ServeEntries({
      {"2016-09-21 20:00:00", "", TrackingService::JsonEscape("【杭州市】 快件已发出"), ""},
      {"2016-09-22 08:05:03", "", TrackingService::JsonEscape("【上海市】 快件已签收"), ""},
  });
  Screenshot_SetUpProgram(service);
  TestWindow_UseSettingsFiles(settingsFolder.filePath(QStringLiteral("sources.toml")).toStdString(),
                              switchesFile);

  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  auto offer = std::make_unique<ClipboardOffer>(runtime, [](const QString&) {});
  RecordWindow* main = runtime.ShowWindow(MainWindowName);
  if (!QTest::qWaitForWindowExposed(main)) return 1;
  Ui_SetText(NumberBox, "YT1234567890");
  Screenshot_ClickQuery(main);

  // A pickup message copied from the phone, then back to the window.
  QApplication::clipboard()->setText(QString::fromUtf8(
      "【菜鸟驿站】您的圆通包裹YT7643065050521已到站，凭取件码 5-5-9-13 领取"));
  QEvent activated(QEvent::WindowActivate);
  QApplication::sendEvent(main, &activated);
  if (!QTest::qWaitFor([&offer] { return offer->Notice() && offer->Notice()->isVisible(); }, 60000))
    return 1;
  QTest::qWait(1100);  // one tick of the clock line
  const bool saved = main->grab().save(QString::fromLocal8Bit(argv[1]));
  offer.reset();
  Ui_SetRuntime(nullptr);
  Query_ReleaseTrackRegex();
  return saved ? 0 : 1;
}
