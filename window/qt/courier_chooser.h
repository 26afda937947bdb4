#pragma once
// Lets the user name the courier of a number: first the companies its last
// query offered and those its shape suggests, then every courier of the
// directory (couriers/courier_directory.h), each as its Chinese name and its
// code. Typing filters by name, alias or code as the directory's Search
// ranks them. Where a courier is already chosen for the number, the first
// entry goes back to detecting it.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "query/query_result.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class CourierChooser : public QDialog {
 public:
  CourierChooser(const QString& number, std::vector<CompanyCandidate> offered,
                 std::optional<std::string> current, QWidget* parent = nullptr);

  // The chosen kuaidi100 code; nothing: detect the courier again.
  std::optional<std::string> Chosen() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const QString& filter);
  void AddHeading(const QString& text);
  void AddCourier(const QString& text, const QString& code);

  QString number_;
  std::vector<CompanyCandidate> offered_;
  std::optional<std::string> current_;
  QLineEdit* filter_;
  QListWidget* list_;
  QPushButton* ok_;
};
