#pragma once
// What the main window gains around its record, never in its place:
//
// - after a failed query, a notice over the bottom of the report box says
//   why (query_notice.h), whoever started the query;
// - a query the user started that the courier answered with a wish for
//   phone digits, or whose courier could not be told, asks for them
//   (phone_digits_dialog.h, courier_chooser.h), remembers the answer for
//   the number (window/number_memory.h) and runs again by itself: a click
//   of 按钮_查询, with its handler, its busy rules and its report. Cancel
//   leaves everything as it was; a timed query never asks;
// - the number box's context menu gains 指定快递公司… and 查询设置…, after
//   the entries added before them.
//
// One of its dialogs at a time, and none while a query runs, another window
// of the program is modal (a message box, the about window) or a menu is
// open: a question that cannot be asked then is dropped, and the notice
// still says what was missing.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "window/qt/query_notice.h"
#include "window/query_listener.h"

class QtRuntime;
class RecordWindow;

class QueryAssistance : public QObject {
 public:
  // Hooks into every main window the runtime builds from now on, and into
  // the one that is open, if any; listens to the window's queries.
  explicit QueryAssistance(QtRuntime& runtime);
  ~QueryAssistance() override;

  // The open main window's notice; nullptr before its first failure.
  QueryNotice* Notice() const { return notice_; }
  // The context menu's two entries, for the number in 编辑框_ID.
  void ChooseCourier();
  void OpenSettings();

 private:
  void Attach(RecordWindow* window);
  void Started(QueryKind kind);
  void Ended(const WindowQueryEnd& end);
  // The main window's notice, made when first needed; nullptr without a window.
  QueryNotice* ShownNotice();
  // Runs `ask` once no query is running, unless a newer query the user
  // started has come first or the window has gone.
  void AskWhenIdle(int generation, std::function<void()> ask, int delay = 0);
  bool MayOpenDialog() const;
  void AskForPhone(const std::string& number, const std::string& companyCode);
  void AskForCourier(const std::string& number);
  // A click of 按钮_查询, once it is enabled again.
  void QueryAgain();
  // The number in 编辑框_ID as a query reads it (UTF-8).
  std::string NumberInBox() const;

  QtRuntime& runtime_;
  QPointer<RecordWindow> main_;
  QPointer<QueryNotice> notice_;
  int hook_ = 0;
  int generation_ = 0;  // counts the queries the user started
  bool dialogOpen_ = false;
};
