#pragma once
// The list window's two small dialogs: adding a parcel (number, name,
// courier, phone digits) and setting a parcel's phone digits. Each stores
// what was typed through the `save` it is given when OK is pressed; when
// that fails, the dialog stays open with what was typed and says why, so
// nothing typed is lost.
//
// Phone digits are the last four digits of the phone a courier checks
// (four digits 0-9), or none at all.

#include <QDialog>
#include <functional>
#include <string>

class CourierCombo;
class QLabel;
class QLineEdit;
class QPushButton;

// What the add dialog hands to its save: UTF-8, the number without the
// blanks around it; an empty company means: detect it.
struct NewParcel {
  std::string number;
  std::string name;
  std::string company;
  std::string phone;
};

// Stores what the dialog holds: empty when stored, else why not.
template <typename Value>
using DialogSave = std::function<QString(const Value&)>;

class AddParcelDialog : public QDialog {
 public:
  AddParcelDialog(DialogSave<NewParcel> save, QWidget* parent = nullptr);
  void accept() override;

 private:
  void Check();

  DialogSave<NewParcel> save_;
  QLineEdit* number_;
  QLineEdit* name_;
  CourierCombo* courier_;
  QLineEdit* phone_;
  QLabel* problem_;
  QPushButton* ok_;
};

class ParcelPhoneDialog : public QDialog {
 public:
  // `parcel` names the parcel in the question; `current` is its digits now.
  ParcelPhoneDialog(const QString& parcel, const QString& current, DialogSave<std::string> save,
                    QWidget* parent = nullptr);
  void accept() override;

 private:
  DialogSave<std::string> save_;
  QLineEdit* phone_;
  QLabel* problem_;
  QPushButton* ok_;
};

// True for four digits 0-9 or none.
bool Qt_IsPhoneDigitsOrNone(const QString& text);
