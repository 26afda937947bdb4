#include "window/qt/courier_combo.h"

#include <QCompleter>
#include <QLineEdit>

#include "couriers/courier_directory.h"
#include "window/parcel_words.h"

namespace {

QString Label(const Courier& courier) {
  return QString::fromStdString(courier.name) + QStringLiteral("（") +
         QString::fromStdString(courier.kuaidi100Code) + QStringLiteral("）");
}

}  // namespace

CourierCombo::CourierCombo(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("courierCombo"));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  addItem(QString::fromUtf8(WindowDetectedCourierWord), QString());
  for (const Courier& courier : CourierDirectory::BuiltIn().Couriers()) {
    addItem(Label(courier), QString::fromStdString(courier.kuaidi100Code));
  }
  completer()->setFilterMode(Qt::MatchContains);
  completer()->setCompletionMode(QCompleter::PopupCompletion);
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  setCurrentIndex(0);
}

std::optional<std::string> CourierCombo::Chosen() const {
  const QString text = currentText().trimmed();
  if (text.isEmpty() || text == QString::fromUtf8(WindowDetectedCourierWord)) return std::string();
  const int index = findText(text);
  if (index >= 0) return itemData(index).toString().toStdString();
  if (const Courier* courier = CourierDirectory::BuiltIn().Find(text.toStdString())) {
    return courier->kuaidi100Code;
  }
  return std::nullopt;
}
