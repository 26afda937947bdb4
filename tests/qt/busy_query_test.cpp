// A query whose pages come slowly: the window keeps painting and its clock
// ticking, shows that it is busy, defers the timed query, holds input for
// later but drops what aims at the disabled query button and lets the report
// scroll, keeps a modal window usable, and can be closed.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "qt_window_fixture.h"
#include "text/code_page.h"
#include "window/control_names.h"
#include "window/qt/qt_text.h"
#include "window/qt/tick_timer.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  int count_ = 0;
};

std::vector<std::string> RequestPaths(const std::vector<RecordedRequest>& requests) {
  std::vector<std::string> paths;
  for (const RecordedRequest& request : requests) {
    paths.push_back(request.target.substr(0, request.target.find('?')));
  }
  return paths;
}

}  // namespace

TEST_F(QtWindowTest, WindowPaintsAndShowsItIsBusyDuringASlowQuery) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  auto* button = Find<QPushButton>(QueryButton);
  auto* clock = Find<QLabel>(ClockLine);
  PaintCounter paints(clock);
  Ui_SetTimerPeriod(ClockTimer, 10);

  bool sawBusy = false;
  bool buttonDisabled = false;
  bool busyCursor = false;
  bool painted = false;
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;  // the query waits at the gate
    sawBusy = runtime_.Busy();
    buttonDisabled = !button->isEnabled();
    busyCursor = QApplication::overrideCursor() &&
                 QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    clock->clear();
    int before = paints.Count();
    painted = WaitUntil([&] { return !clock->text().isEmpty() && paints.Count() > before; });
    service.Open();
  });
  QTest::mouseClick(button, Qt::LeftButton);

  EXPECT_TRUE(sawBusy);
  EXPECT_TRUE(buttonDisabled);
  EXPECT_TRUE(busyCursor);
  EXPECT_TRUE(painted) << "the clock line ticks and paints while the page is on its way";
  EXPECT_FALSE(runtime_.Busy());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ReportText().contains(U("已签收")));
}

TEST_F(QtWindowTest, InputDuringASlowQueryWaitsForItsEnd) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  auto* methodTwo = Find<QCheckBox>(MethodTwoBox);
  auto* number = Find<QLineEdit>(NumberBox);
  QWindow* window = mainWindow_->windowHandle();
  bool heldDuringQuery = false;
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
    // Through the window, as the window system delivers input.
    number->setFocus();
    number->end(false);
    QTest::keyClick(window, Qt::Key_7);
    QTest::mouseClick(window, Qt::LeftButton, {}, methodTwo->geometry().center());
    QTest::qWait(30);
    heldDuringQuery = !methodTwo->isChecked() && number->text() == U("3903300539521");
    service.Open();
  });
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);

  EXPECT_TRUE(heldDuringQuery) << "no input reached the window while the query ran";
  // Afterwards it arrives, in order: the key typed, the click ran its handler.
  EXPECT_TRUE(WaitUntil([&] { return methodTwo->isChecked(); }));
  EXPECT_FALSE(Find<QCheckBox>(MethodOneBox)->isChecked());
  EXPECT_EQ(number->text(), U("39033005395217"));
}

TEST_F(QtWindowTest, TimedTickDuringAQueryRunsOnceAfterIt) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  int timedRunsDuringQuery = -1;
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
    // Several ticks fall due while the query waits for its first page.
    int ticks = 0;
    QObject counting;
    QObject::connect(Find<TickTimer>(TimedQueryTimer), &TickTimer::ticked, &counting, [&ticks] { ++ticks; });
    Ui_SetTimerPeriod(TimedQueryTimer, 10);
    if (!WaitUntil([&] { return ticks >= 3; })) return;
    timedRunsDuringQuery = service.Arrived() - 1;
    // A long period from now on: only the tick already due may still come.
    Ui_SetTimerPeriod(TimedQueryTimer, 600000);
    service.Open();
  });
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);

  EXPECT_EQ(timedRunsDuringQuery, 0) << "no handler starts while a query runs";
  ASSERT_TRUE(WaitUntil([&] { return service.Requests().size() >= 4; }));
  ASSERT_TRUE(Settle());
  // The button's query, then exactly one timed query: never interleaved.
  EXPECT_EQ(RequestPaths(service.Requests()),
            (std::vector<std::string>{"/autonumber/autoComNum", "/query", "/autonumber/autoComNum",
                                      "/query"}));
  QString report = ReportText();
  EXPECT_EQ(report.count(U("查询开始")), 2);
  EXPECT_EQ(report.count(U("如果方式一无法获取运单详情请使用方式二")), 1) << "the timed frame has no hint";
}

TEST_F(QtWindowTest, TimedTickDueDuringAQueryIsDroppedWhenItsTimerStops) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
    int ticks = 0;
    QObject counting;
    QObject::connect(Find<TickTimer>(TimedQueryTimer), &TickTimer::ticked, &counting, [&ticks] { ++ticks; });
    Ui_SetTimerPeriod(TimedQueryTimer, 10);
    if (!WaitUntil([&] { return ticks >= 1; })) return;
    // Switched off before the query ends: the tick that fell due goes too.
    Ui_SetTimerPeriod(TimedQueryTimer, 0);
    service.Open();
  });
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);

  ASSERT_TRUE(WaitUntil([&] { return service.Requests().size() >= 2; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestPaths(service.Requests()),
            (std::vector<std::string>{"/autonumber/autoComNum", "/query"}));
}

TEST_F(QtWindowTest, ClosingTheWindowDuringASlowQueryEndsTheRun) {
  // The test's own window goes; Run shows a fresh one as the program does.
  delete mainWindow_;
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  QPointer<QWidget> window;
  QPointer<QPlainTextEdit> report;
  bool hiddenAtOnce = false;
  QTimer::singleShot(0, [&] {
    window = runtime_.OpenWindow(MainWindowName);
    if (!window) return;
    report = window->findChild<QPlainTextEdit*>(U(ReportBox));
    QTimer::singleShot(0, [&] {
      if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
      window->close();
      hiddenAtOnce = window && !window->isVisible();
    });
    QTest::mouseClick(window->findChild<QPushButton*>(U(QueryButton)), Qt::LeftButton);
  });
  runtime_.Run(MainWindowName);  // returns once no window is left

  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(report.isNull());
  EXPECT_FALSE(runtime_.Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(service.Arrived(), 1) << "the query's second page is never asked for";
  service.Open();
  EXPECT_TRUE(WaitUntil([&] { return !runtime_.FetchStillRunning(); }));
}

TEST_F(QtWindowTest, ClosingTheWindowDuringAnUpdateCheckShowsNothingMore) {
  delete mainWindow_;
  GatedTrackingService site;  // answers the manifest request late, like any other
  settings_.UseMakerSite(site.BaseUrl());
  BrowserRecorder browser;
  MessageBoxAnswerer answerer(QMessageBox::Yes);
  QTimer::singleShot(0, [&] {
    QWidget* window = runtime_.OpenWindow(MainWindowName);
    if (!window) return;
    QTimer::singleShot(0, [&site, window] {
      if (WaitUntil([&] { return site.Arrived() == 1; })) window->close();
    });
    QTest::mouseClick(window->findChild<QPushButton*>(U(UpdateButton)), Qt::LeftButton);
  });
  runtime_.Run(MainWindowName);

  // The given-up fetch reads as a failed check, but the user has gone: no
  // failure message, no error page.
  EXPECT_TRUE(answerer.SeenBoxes().empty());
  EXPECT_TRUE(browser.Opened().isEmpty());
  site.Open();
  EXPECT_TRUE(WaitUntil([&] { return !runtime_.FetchStillRunning(); }));
}

namespace {

// Runs steps one after another from a short poll, inside whatever event loop
// is innermost at the time (a fetch's wait, a modal window's): each step
// returns true once it has done its work, false to be asked again. A step
// must not wait itself, so the loops it runs inside can end.
class Steps {
 public:
  explicit Steps(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(5);
  }
  bool Done() const { return next_ == steps_.size(); }

 private:
  void Poll() {
    if (running_ || Done()) return;
    running_ = true;
    if (steps_[next_]()) ++next_;
    running_ = false;
  }

  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  bool running_ = false;
  QTimer poll_;
};

// A left click delivered to the top-level window at the widget's centre, as
// the window system delivers it (and so through the runtime's input hold).
void ClickThroughWindow(QWidget* widget) {
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(top, widget->rect().center()));
}

}  // namespace

TEST_F(QtWindowTest, ClickOrEnterOnTheDisabledQueryButtonIsDroppedNotReplayed) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  auto* button = Find<QPushButton>(QueryButton);
  auto* number = Find<QLineEdit>(NumberBox);
  QWindow* window = mainWindow_->windowHandle();
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
    ClickThroughWindow(button);
    QTest::mouseDClick(window, Qt::LeftButton, {}, button->geometry().center());
    number->setFocus();
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    service.Open();
  });
  QTest::mouseClick(button, Qt::LeftButton);

  // Held input comes back as posted events; a second query would have begun
  // by the time they are handled.
  ASSERT_TRUE(Settle());
  EXPECT_EQ(service.Arrived(), 2) << "a click or Enter aimed at the disabled button ran a query";
  EXPECT_EQ(ReportText().count(U("查询开始")), 1);
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(QtWindowTest, ReportScrollsByWheelAndScrollBarDuringAFetch) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  auto* report = Find<QPlainTextEdit>(ReportBox);
  QString lines;
  for (int i = 0; i < 300; ++i) lines += QString::number(i) + U("\n");
  report->setPlainText(lines);
  QScrollBar* bar = report->verticalScrollBar();
  bar->setValue(0);
  QWindow* window = mainWindow_->windowHandle();

  int afterWheel = -1;
  int afterBar = -1;
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return service.Arrived() == 1; })) return;
    // The report box was emptied by the query; refill it to have something to scroll.
    report->setPlainText(lines);
    bar->setValue(0);
    const QPoint centre = report->mapTo(mainWindow_, report->rect().center());
    QWheelEvent wheel(centre, mainWindow_->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    afterWheel = bar->value();
    // A click in the groove below the handle pages down.
    const QPoint groove = bar->mapTo(mainWindow_, QPoint(bar->width() / 2, bar->height() * 3 / 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, groove);
    afterBar = bar->value();
    service.Open();
  });
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);

  EXPECT_GT(afterWheel, 0) << "the wheel did not scroll the report during the fetch";
  EXPECT_GT(afterBar, afterWheel) << "the scroll bar did not scroll the report during the fetch";
}

TEST_F(QtWindowTest, AboutWindowStaysUsableWhileATimedQueryFetches) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  BrowserRecorder browser;
  QPointer<QWidget> about;
  bool aboutOpenDuringFetch = false;
  Steps steps({
      [&] {
        about = QApplication::activeModalWidget();
        if (!about) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 10);  // the timed query runs while the about window is open
        return true;
      },
      [&] {
        if (service.Arrived() != 1) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 0);
        aboutOpenDuringFetch = about && about->isVisible() && runtime_.Busy();
        service.Open();
        return true;
      },
      [&] {
        if (runtime_.Busy() || !ReportText().contains(U("已签收"))) return false;
        // The fetch has ended and the report is written: the window takes a click.
        if (auto* text = about->findChild<QLabel*>(U(AboutTextLabel))) ClickThroughWindow(text);
        return true;
      },
      [&] {
        if (browser.Opened().isEmpty()) return false;
        about->close();
        return true;
      },
  });
  QTest::mouseClick(Find<QPushButton>(AboutButton), Qt::LeftButton);  // returns once the window is closed

  EXPECT_TRUE(steps.Done());
  EXPECT_TRUE(aboutOpenDuringFetch);
  EXPECT_EQ(service.Arrived(), 2);
  EXPECT_EQ(ReportText().count(U("查询开始")), 1);
  EXPECT_EQ(browser.Opened(), QStringList{Qt_FromGbk(MakerSiteBase())});
  EXPECT_TRUE(about.isNull());
  EXPECT_FALSE(runtime_.Busy());
}

TEST_F(QtWindowTest, ClosingTheAboutWindowDuringATimedFetchEndsCleanly) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  QPointer<QWidget> about;
  bool closedDuringFetch = false;
  Steps steps({
      [&] {
        about = QApplication::activeModalWidget();
        if (!about) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 10);
        return true;
      },
      [&] {
        if (service.Arrived() != 1) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 0);
        about->close();
        closedDuringFetch = runtime_.Busy();
        service.Open();
        return true;
      },
  });
  QTest::mouseClick(Find<QPushButton>(AboutButton), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return about.isNull() && !runtime_.Busy(); }));

  EXPECT_TRUE(steps.Done());
  EXPECT_TRUE(closedDuringFetch);
  EXPECT_EQ(service.Arrived(), 2);
  EXPECT_EQ(ReportText().count(U("查询开始")), 1) << "the timed query wrote its report";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(mainWindow_->isVisible());
  EXPECT_TRUE(Find<QPushButton>(QueryButton)->isEnabled());
}

TEST_F(QtWindowTest, MessageBoxStaysUsableWhileATimedQueryFetches) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  QPointer<QMessageBox> box;
  bool boxOpenDuringFetch = false;
  Steps steps({
      [&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 10);
        return true;
      },
      [&] {
        if (service.Arrived() != 1) return false;
        Ui_SetTimerPeriod(TimedQueryTimer, 0);
        boxOpenDuringFetch = box && box->isVisible() && runtime_.Busy();
        service.Open();
        return true;
      },
      [&] {
        if (runtime_.Busy() || !ReportText().contains(U("已签收"))) return false;
        ClickThroughWindow(box->button(QMessageBox::Ok));
        return true;
      },
  });
  const MessageAnswer answer = Ui_MessageBox(Gbk("提示"), MessageButtons::Ok, Gbk("信息："));

  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(answer, MessageAnswer::Ok);
  EXPECT_TRUE(boxOpenDuringFetch);
  EXPECT_EQ(service.Arrived(), 2);
  EXPECT_EQ(ReportText().count(U("查询开始")), 1);
  EXPECT_TRUE(box.isNull() || !box->isVisible());
}
