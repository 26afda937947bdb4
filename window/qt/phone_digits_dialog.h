#pragma once
// Asks for the last four digits of a phone number that a courier wants
// before it shows a trace. Only four digits 0-9 are taken; OK stays greyed
// until there are four.

#include <QDialog>

class QLineEdit;
class QPushButton;

class PhoneDigitsDialog : public QDialog {
 public:
  // `courier` may be empty; `rejected` holds digits the courier refused last
  // time, which the box starts with.
  PhoneDigitsDialog(const QString& number, const QString& courier, const QString& rejected,
                    QWidget* parent = nullptr);

  QString Digits() const;

 private:
  QLineEdit* digits_;
  QPushButton* ok_;
};
