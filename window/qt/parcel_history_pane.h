#pragma once
// The list window's detail pane: one parcel's whole stored history, newest
// entry first, each with the time a check first saw it, under a line that
// names the parcel, its courier, its phone digits and its pickup code. It
// reads the file itself (for reading only) each time it is asked to show a
// parcel, so it always shows what the file holds.

#include <QWidget>
#include <string>

struct ParcelSummary;
class QLabel;
class QTableWidget;

class ParcelHistoryPane : public QWidget {
 public:
  enum Column { TimeColumn, ContextColumn, FirstSeenColumn, ColumnCount };

  explicit ParcelHistoryPane(std::string databasePath, QWidget* parent = nullptr);

  // Shows the parcel's history (the summary as the list read it); nullptr
  // shows how to choose one.
  void Show(const ParcelSummary* parcel);
  const std::string& Number() const { return number_; }

 private:
  void ShowLine(const QString& text);

  std::string databasePath_;
  std::string number_;
  QLabel* heading_;
  QTableWidget* entries_;
};
