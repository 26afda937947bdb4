// The window program's query, once, in a process of its own, so a test can
// read what it cost (its peak memory) from outside: the main window on the
// offscreen platform with the program's own Qt runtime, the service at
// BASE, the number typed and 查询 clicked; when the report is in, the
// number of lines it holds goes to standard output.
//   window_query_probe BASE NUMBER
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

#include "support/window_settings_scope.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/qt/qt_runtime.h"
#include "window/track_regex.h"
#include "window/window_records.h"

namespace {

template <typename Widget>
Widget* Control(QWidget* window, std::string_view name) {
  return window->findChild<Widget*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BASE NUMBER\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TestWindow_UseService(argv[1]);
  Ui_SetEventBindings(Window_EventBindings());
  Query_CreateTrackRegex();
  int status = 1;
  {
    QtRuntime runtime;
    Ui_SetRuntime(&runtime);
    RecordWindow* window = runtime.ShowWindow(MainWindowName);
    auto* number = Control<QLineEdit>(window, NumberBox);
    auto* button = Control<QPushButton>(window, QueryButton);
    auto* report = Control<QPlainTextEdit>(window, ReportBox);
    if (number && button && report) {
      number->setText(QString::fromUtf8(argv[2]));
      button->click();
      // The click starts the query; the window stays busy until the report is in.
      do {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      } while (runtime.Busy());
      std::printf("%d\n", report->document()->blockCount());
      status = 0;
    }
    delete window;
    Ui_SetRuntime(nullptr);
  }
  Query_ReleaseTrackRegex();
  return status;
}
