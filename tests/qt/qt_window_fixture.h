#pragma once
// The Qt window tests' common ground: one QApplication on the offscreen
// platform, a QtRuntime installed for each test with the main window shown,
// and helpers to find controls, wait for a condition and answer message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "query/report_clock.h"
#include "support/loopback_server.h"
#include "support/window_settings_scope.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/maker_site.h"
#include "window/qt/qt_runtime.h"
#include "window/track_regex.h"
#include "window/window_records.h"

QApplication& TestApplication();

inline QString U(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Handles events until the condition holds. The limit only ends a test that
// would otherwise hang: nothing a test waits for takes anywhere near as long,
// however slow or loaded the machine.
inline bool WaitUntil(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 120000);
}

// Types the text into the focused-to-be widget as a user would: ASCII as key
// presses, anything else as an input method commits it.
void TypeText(QWidget* widget, const QString& text);

class QtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  template <typename Widget>
  Widget* Find(std::string_view name) const {
    Widget* found = mainWindow_ ? mainWindow_->findChild<Widget*>(U(name)) : nullptr;
    EXPECT_NE(found, nullptr) << "no control " << name;
    return found;
  }
  QString ReportText() const;
  // Handles events until no handler waits for a page and everything posted
  // so far (held input handed back, deferred ticks) has been handled without
  // starting another fetch. What it would start, it would have started by then.
  bool Settle();

  WindowSettingsScope settings_;
  QtRuntime runtime_;
  QPointer<RecordWindow> mainWindow_;
};

// Answers every message box that opens while it lives: Yes or No as told for
// a question, OK for a notice. Before answering it runs `whileOpen`, which
// may handle events (the box stays open meanwhile).
class MessageBoxAnswerer {
 public:
  struct Seen {
    QString title;
    QString text;
    bool question = false;
    bool applicationModal = false;
  };

  explicit MessageBoxAnswerer(QMessageBox::StandardButton answer,
                              std::function<void()> whileOpen = {});
  const std::vector<Seen>& SeenBoxes() const { return seen_; }

 private:
  void Poll();

  QMessageBox::StandardButton answer_;
  std::function<void()> whileOpen_;
  std::vector<Seen> seen_;
  QTimer poll_;
  bool answering_ = false;
};

// Handles every dialog of ours (any modal QDialog but a message box) that
// opens while it lives: records its object name, then hands it to `handle`,
// which fills it in and closes it. Without a handler it is cancelled.
class DialogHandler {
 public:
  explicit DialogHandler(std::function<void(QDialog*)> handle = {});
  const QStringList& Seen() const { return seen_; }

 private:
  void Poll();

  std::function<void(QDialog*)> handle_;
  QStringList seen_;
  QTimer poll_;
  bool handling_ = false;
};

// Stands in for the user's browser: records every http and https address the
// program hands to QDesktopServices while it lives.
class BrowserRecorder {
 public:
  BrowserRecorder();
  ~BrowserRecorder();
  const QStringList& Opened() const { return opened_; }

 private:
  QObject* sink_;  // a QTextBrowser, whose anchorClicked signal takes a QUrl
  QStringList opened_;
};

// The tracking service with a gate: every request waits until the test opens
// it (at the latest when the service goes), so a test can act while a query
// is in flight for as long as it needs. It answers as `answer` says, or by
// default names yuantong and echoes the number with one entry.
class GatedTrackingService {
 public:
  explicit GatedTrackingService(LoopbackServer::Handler answer = {});
  ~GatedTrackingService();
  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  // Requests that have arrived and are waiting at the gate or answered.
  int Arrived() const;
  void Open();

 private:
  std::string Answer(const RecordedRequest& request);

  LoopbackServer::Handler answer_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int arrived_ = 0;
  LoopbackServer server_;  // last: stops before the gate goes away
};
