// Takes the README's pictures of what the main window says and asks around
// its record, against the tracking-service stand-in on 127.0.0.1: the
// notice after a query the courier refused without phone digits, the phone
// digits dialog, the courier chooser and the settings dialog with a check of
// the web endpoints. Run it under xvfb-run with the folder to write into:
//   xvfb-run -a BUILD/docs/query_dialogs_screenshot docs
// It writes query-notice.png, phone-digits.png, courier-chooser.png and
// query-settings.png there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "screenshot_scene.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/query_assistance.h"
#include "window/qt/query_notice.h"
#include "window/qt/source_check_job.h"

namespace {

const char* const Number = "SF1234567890123";

// Runs `start`, which opens a dialog of ours; once the dialog is shown,
// `prepare` fills it in, the picture is taken and the dialog is cancelled.
bool PictureOfDialog(const std::function<void()>& start,
                     const std::function<void(QDialog*)>& prepare, const QString& path) {
  bool saved = false;
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    if (QTest::qWaitForWindowExposed(dialog)) {
      if (prepare) prepare(dialog);
      QTest::qWait(200);  // drawn as it now is
      saved = dialog->grab().save(path);
    }
    done = true;
    dialog->reject();
  });
  poll.start(20);
  start();
  // A question comes once the query's handler has ended.
  return QTest::qWaitFor([&done] { return done; }, 60000) && saved;
}

void SetText(QDialog* dialog, const char* field, const QString& text) {
  dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
}

void Select(QDialog* dialog, const char* title) {
  auto* order = dialog->findChild<QListWidget*>(QStringLiteral("sourceOrder"));
  for (int row = 0; row < order->count(); ++row) {
    if (order->item(row)->text().startsWith(QString::fromUtf8(title))) order->setCurrentRow(row);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  QTemporaryDir settingsFolder;
  TrackingService service;
  service.ServeCompany("shunfeng");
  service.RequirePhone("1234");
  service.ServeEntries({
      {"2016-09-21 16:20:41", "", TrackingService::JsonEscape("【深圳市】 顺丰速运 已收取快件"),
       ""},
      {"2016-09-22 07:48:21", "",
       TrackingService::JsonEscape("【上海市】 快件交给王师傅，正在派送途中"), ""},
  });
  // The settings dialog's check asks a service that needs no digits.
  TrackingService mirror;
  mirror.ServeCompany("yuantong");
  mirror.ServeEntries({
      {"2016-09-21 20:00:00", "", TrackingService::JsonEscape("【杭州市】 快件已发出"), ""},
      {"2016-09-22 08:05:03", "", TrackingService::JsonEscape("【上海市】 快件已签收"), ""},
  });
  Screenshot_SetUpProgram(service);
  TestWindow_UseSettingsFiles(settingsFolder.filePath(QStringLiteral("sources.toml")).toStdString(),
                              settingsFolder.filePath(QStringLiteral("window.toml")).toStdString());

  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  auto assistance = std::make_unique<QueryAssistance>(runtime);
  RecordWindow* main = runtime.ShowWindow(MainWindowName);
  if (!QTest::qWaitForWindowExposed(main)) return 1;
  Ui_SetText(NumberBox, Number);

  bool saved = PictureOfDialog(
      [main] { Screenshot_ClickQuery(main); },
      [](QDialog* dialog) { SetText(dialog, "phoneDigits", QStringLiteral("1234")); },
      folder + QStringLiteral("phone-digits.png"));
  QTest::qWait(1100);  // one tick of the clock line
  saved = main->grab().save(folder + QStringLiteral("query-notice.png")) && saved;

  saved = PictureOfDialog([&assistance] { assistance->ChooseCourier(); }, {},
                          folder + QStringLiteral("courier-chooser.png")) &&
          saved;

  saved = PictureOfDialog(
              [&assistance] { assistance->OpenSettings(); },
              [&mirror](QDialog* dialog) {
                // 快递鸟 switched on with its account (the AppKey shows as dots)...
                Select(dialog, "快递鸟");
                auto* order = dialog->findChild<QListWidget*>(QStringLiteral("sourceOrder"));
                order->currentItem()->setCheckState(Qt::Checked);
                SetText(dialog, "businessId", QStringLiteral("1237100"));
                SetText(dialog, "appKey", QStringLiteral("a9f3e2c1d0b4"));
                // ...and the web endpoints checked against a number.
                Select(dialog, "快递100 网页查询");
                SetText(dialog, "checkNumber", QStringLiteral("YT1234567890"));
                SetText(dialog, "base-kuaidi100", QString::fromStdString(mirror.BaseUrl()));
                auto* check = dialog->findChild<QPushButton*>(QStringLiteral("check-kuaidi100"));
                check->click();
                if (!QTest::qWaitFor([check] { return check->isEnabled(); }, 60000)) return;
              },
              folder + QStringLiteral("query-settings.png")) &&
          saved;

  assistance.reset();
  delete main;
  Ui_SetRuntime(nullptr);
  Query_ReleaseTrackRegex();
  SourceCheckJob::JoinAll();
  return saved ? 0 : 1;
}
