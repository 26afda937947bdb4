#include "window/qt/watch_list_access.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <exception>

#include "watch/watch_paths.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/qt/message_box.h"
#include "window/qt/number_box_menu.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/record_window.h"
#include "window/qt/watch_file_problem.h"
#include "window/qt/window_behaviour.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Asks the main window's own query: the same handler, busy rules and all.
void QueryInMainWindow(QtRuntime& runtime, const std::string& number) {
  RecordWindow* main = runtime.OpenWindow(MainWindowName);
  auto* button = main ? main->findChild<QPushButton*>(ObjectNameOf(QueryButton)) : nullptr;
  auto* numberBox = main ? main->findChild<QLineEdit*>(ObjectNameOf(NumberBox)) : nullptr;
  if (!button || !button->isEnabled() || !numberBox) return;
  numberBox->setText(QString::fromStdString(number));
  button->click();
}

}  // namespace

WatchListAccess::WatchListAccess(QtRuntime& runtime, WatchWindowSetup setup)
    : runtime_(runtime), setup_(std::move(setup)) {
  if (!setup_.queryInMainWindow) {
    setup_.queryInMainWindow = [&runtime](const std::string& number) {
      QueryInMainWindow(runtime, number);
    };
  }
  hook_ = runtime_.AddWindowBuiltHook([this](RecordWindow* window) { Attach(window); });
}

WatchListAccess::~WatchListAccess() {
  runtime_.RemoveWindowBuiltHook(hook_);
  delete list_.data();
}

void WatchListAccess::Attach(RecordWindow* window) {
  if (window->Name() != MainWindowName) return;
  if (auto* numberBox = window->findChild<QLineEdit*>(ObjectNameOf(NumberBox))) {
    // The entries may outlive this (a test's, say): they then do nothing.
    QPointer<WatchListAccess> self = this;
    QPointer<QLineEdit> box = numberBox;
    NumberBoxMenu::Of(numberBox)->AddGroup({
        {U("加入关注列表"), [self, box] { if (self && box) self->AddNumber(box->text()); }},
        {U("关注列表…"), [self] { if (self) self->OpenList(); }},
    });
  }
  auto* shortcut = new QShortcut(QKeySequence(U("Ctrl+L")), window);
  connect(shortcut, &QShortcut::activated, this, [this] { OpenList(); });
  // The list belongs to the main window's session.
  connect(window, &QObject::destroyed, this, [this] {
    if (list_) list_->close();
  });
}

WatchWindow* WatchListAccess::OpenList() {
  if (!list_) list_ = new WatchWindow(setup_);
  list_->show();
  list_->raise();
  list_->activateWindow();
  return list_;
}

void WatchListAccess::AddNumber(const QString& typed) {
  const QString number = typed.trimmed();
  const QString title = U("信息：");
  if (number.isEmpty()) {
    Qt_MessageBox(U("单号为空，没有加入关注列表。"), MessageButtons::Ok, title);
    return;
  }
  try {
    std::string error;
    if (!Watch_CreateParentDirectories(setup_.databasePath, error)) throw std::runtime_error(error);
    WatchStore store(setup_.databasePath, WatchAccess::Write);
    const AddOutcome outcome = store.AddOrUpdate(number.toStdString(), ParcelChanges{}, Watch_Now());
    Qt_MessageBox((outcome == AddOutcome::Added ? U("已加入关注列表：") : U("关注列表里已有这个单号："))
                      + number, MessageButtons::Ok, title);
  } catch (const std::exception&) {
    Qt_MessageBox(U("无法加入关注列表：") + Qt_DescribeWatchFileProblem(), MessageButtons::Ok, title);
  }
  if (list_) list_->Reload();
}
