#include "window/qt/query_assistance.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "couriers/courier_directory.h"
#include "text/code_page.h"
#include "window/control_names.h"
#include "window/failure_words.h"
#include "window/number_memory.h"
#include "window/qt/courier_chooser.h"
#include "window/qt/dialog_parts.h"
#include "window/qt/number_box_menu.h"
#include "window/qt/phone_digits_dialog.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/qt_text.h"
#include "window/qt/query_notice.h"
#include "window/qt/query_settings_dialog.h"
#include "window/qt/record_window.h"
#include "window/qt/window_behaviour.h"

namespace {

// How often a question waiting for a running query to end looks again.
constexpr int IdlePollMilliseconds = 50;

// Shows a dialog of ours modal to the whole program and answers whether it
// was accepted. The dialog goes with its parent should that go first.
template <typename Dialog>
bool Ask(QPointer<Dialog> dialog, bool& open) {
  open = true;
  dialog->setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  open = false;
  return accepted && dialog;
}

}  // namespace

QueryAssistance::QueryAssistance(QtRuntime& runtime) : runtime_(runtime) {
  hook_ = runtime_.AddWindowBuiltHook([this](RecordWindow* window) { Attach(window); });
  if (RecordWindow* open = runtime_.OpenWindow(MainWindowName)) Attach(open);
  Window_SetQueryListener({[this](QueryKind kind) { Started(kind); },
                           [this](const WindowQueryEnd& end) { Ended(end); }});
}

QueryAssistance::~QueryAssistance() {
  Window_SetQueryListener({});
  runtime_.RemoveWindowBuiltHook(hook_);
  delete notice_.data();
}

void QueryAssistance::Attach(RecordWindow* window) {
  if (window->Name() != MainWindowName) return;
  main_ = window;
  if (auto* numberBox = window->findChild<QLineEdit*>(ObjectNameOf(NumberBox))) {
    // The entries may outlive this (a test's, say): they then do nothing.
    QPointer<QueryAssistance> self = this;
    NumberBoxMenu::Of(numberBox)->AddGroup({
        {Qt_Words("指定快递公司…"),
         [self] {
           if (self) self->ChooseCourier();
         }},
        {Qt_Words("查询设置…"),
         [self] {
           if (self) self->OpenSettings();
         }},
    });
  }
}

void QueryAssistance::Started(QueryKind kind) {
  if (kind == QueryKind::Button) ++generation_;
  if (notice_) notice_->Dismiss();
}

QueryNotice* QueryAssistance::ShownNotice() {
  // Made at the first failure, so the window starts as fast as it did.
  if (!notice_ && main_) {
    if (auto* report = main_->findChild<QWidget*>(ObjectNameOf(ReportBox)))
      notice_ = new QueryNotice(report);
  }
  return notice_;
}

void QueryAssistance::Ended(const WindowQueryEnd& end) {
  if (const std::optional<std::string> notice = Window_QueryEndNotice(end)) {
    if (QueryNotice* shown = ShownNotice()) shown->Show(QString::fromStdString(*notice));
  }
  const QueryResult& result = end.result;
  if (result.kind != QueryKind::Button || !result.failure) return;
  // Asked once the handler has ended and the button is back.
  const std::string number = result.number;
  if (result.failure->kind == FailureKind::PhoneRequired) {
    const std::string company = result.companyCode;
    AskWhenIdle(generation_, [this, number, company] { AskForPhone(number, company); });
  } else if (result.failure->kind == FailureKind::NoCompany) {
    AskWhenIdle(generation_, [this, number] { AskForCourier(number); });
  }
}

void QueryAssistance::AskWhenIdle(int generation, std::function<void()> ask, int delay) {
  QTimer::singleShot(delay, this, [this, generation, ask = std::move(ask)] {
    if (generation != generation_ || !main_ || !main_->isVisible()) return;
    if (runtime_.Busy()) return AskWhenIdle(generation, ask, IdlePollMilliseconds);
    ask();
  });
}

bool QueryAssistance::MayOpenDialog() const {
  return main_ && main_->isVisible() && !dialogOpen_ && !runtime_.Busy() &&
         QApplication::activeModalWidget() == nullptr &&
         QApplication::activePopupWidget() == nullptr;
}

void QueryAssistance::AskForPhone(const std::string& number, const std::string& companyCode) {
  // The user has moved on to another number meanwhile: nothing to ask.
  if (!MayOpenDialog() || NumberInBox() != number) return;
  const Courier* courier = CourierDirectory::BuiltIn().ByKuaidi100(companyCode);
  const std::string rejected = Window_RememberedNumber(number).phone;
  QPointer<PhoneDigitsDialog> dialog = new PhoneDigitsDialog(
      QString::fromStdString(number), courier ? QString::fromStdString(courier->name) : QString(),
      QString::fromStdString(rejected), main_);
  const bool accepted = Ask(dialog, dialogOpen_);
  const std::string digits = dialog ? dialog->Digits().toStdString() : std::string();
  delete dialog.data();
  if (!accepted) return;
  Window_RememberPhone(number, digits);
  QueryAgain();
}

void QueryAssistance::AskForCourier(const std::string& number) {
  if (!MayOpenDialog() || NumberInBox() != number) return;
  const RememberedNumber remembered = Window_RememberedNumber(number);
  QPointer<CourierChooser> dialog = new CourierChooser(
      QString::fromStdString(number), remembered.candidates, remembered.company, main_);
  const bool accepted = Ask(dialog, dialogOpen_);
  const std::optional<std::string> chosen = dialog ? dialog->Chosen() : std::nullopt;
  delete dialog.data();
  if (!accepted) return;
  Window_RememberCompany(number, chosen);
  QueryAgain();
}

void QueryAssistance::ChooseCourier() {
  const std::string number = NumberInBox();
  if (number.empty()) {
    if (QueryNotice* shown = ShownNotice())
      shown->Show(Qt_Words("请先在单号框里填写单号，再指定快递公司"));
    return;
  }
  AskForCourier(number);
}

void QueryAssistance::OpenSettings() {
  if (!MayOpenDialog()) return;
  QPointer<QuerySettingsDialog> dialog = new QuerySettingsDialog(NumberInBox(), main_);
  Ask(dialog, dialogOpen_);
  delete dialog.data();
}

void QueryAssistance::QueryAgain() {
  if (!main_ || !main_->isVisible()) return;
  auto* button = main_->findChild<QPushButton*>(ObjectNameOf(QueryButton));
  if (!button) return;
  // A timed query that ran while the dialog was open may still hold the button.
  if (runtime_.Busy() || !button->isEnabled()) {
    QTimer::singleShot(IdlePollMilliseconds, this, [this] { QueryAgain(); });
    return;
  }
  button->click();
}

std::string QueryAssistance::NumberInBox() const {
  auto* box = main_ ? main_->findChild<QLineEdit*>(ObjectNameOf(NumberBox)) : nullptr;
  return box ? Code_GbkToUtf8(Qt_ToGbk(box->text())) : std::string();
}
