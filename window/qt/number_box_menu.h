#pragma once
// The context menu of the main window's number box: the standard editing
// entries, then the entries that the program's parts add, group after group
// in the order the groups were added, each after a separator. An entry is
// acted on once the menu has gone, so a message box or a dialog never opens
// over it.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QPoint;

struct NumberBoxEntry {
  QString text;
  std::function<void()> act;
};

class NumberBoxMenu : public QObject {
  Q_OBJECT

 public:
  // The menu of this box, set up on first use; it goes with the box.
  static NumberBoxMenu* Of(QLineEdit* box);
  void AddGroup(std::vector<NumberBoxEntry> entries);

 private:
  explicit NumberBoxMenu(QLineEdit* box);
  void Show(const QPoint& at);

  QLineEdit* box_;
  std::vector<std::vector<NumberBoxEntry>> groups_;
};
