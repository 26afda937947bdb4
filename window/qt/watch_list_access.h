#pragma once
// How the main window reaches the watch list without a change to its record:
// the number box's context menu gains "加入关注列表" and "关注列表…" after
// its standard entries, and Ctrl+L opens the list window. There is one list
// window at a time; it goes with the main window.

#include <QObject>
#include <QPointer>

#include "window/qt/watch_window.h"

class QtRuntime;
class RecordWindow;

class WatchListAccess : public QObject {
 public:
  // Hooks into every main window the runtime builds from now on. An empty
  // setup.queryInMainWindow becomes the main window's own query: the number
  // into 编辑框_ID, then a click of 按钮_查询.
  WatchListAccess(QtRuntime& runtime, WatchWindowSetup setup);
  ~WatchListAccess() override;

  // Opens the list window, or raises the one that is open.
  WatchWindow* OpenList();
  WatchWindow* ListWindow() const { return list_; }
  // Adds a typed number (blanks around it dropped) and says how it went in
  // a message box.
  void AddNumber(const QString& typed);

 private:
  void Attach(RecordWindow* window);

  QtRuntime& runtime_;
  WatchWindowSetup setup_;
  QPointer<WatchWindow> list_;
  int hook_ = 0;
};
