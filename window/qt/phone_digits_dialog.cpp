#include "window/qt/phone_digits_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "window/qt/dialog_parts.h"

PhoneDigitsDialog::PhoneDigitsDialog(const QString& number, const QString& courier,
                                     const QString& rejected, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("phoneDigitsDialog"));
  setWindowTitle(Qt_Words("填写手机尾号"));
  auto* layout = new QVBoxLayout(this);
  const QString who = courier.isEmpty() ? Qt_Words("快递公司") : courier;
  auto* question =
      new QLabel(Qt_Words("单号 %1 的%2要求核对手机号：\n请填写收件人或寄件人手机号的后四位。")
                     .arg(number, who),
                 this);
  question->setTextFormat(Qt::PlainText);
  layout->addWidget(question);
  if (!rejected.isEmpty()) {
    auto* again = new QLabel(Qt_Words("上次填写的 %1 没有通过核对。").arg(rejected), this);
    again->setTextFormat(Qt::PlainText);
    layout->addWidget(again);
  }

  digits_ = new QLineEdit(rejected, this);
  digits_->setObjectName(QStringLiteral("phoneDigits"));
  digits_->setMaxLength(4);
  digits_->setInputMethodHints(Qt::ImhDigitsOnly);
  digits_->setPlaceholderText(Qt_Words("四位数字"));
  digits_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), digits_));
  digits_->selectAll();
  layout->addWidget(digits_);

  QDialogButtonBox* buttons = Qt_OkCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  const auto fourDigits = [this] { ok_->setEnabled(Digits().size() == 4); };
  connect(digits_, &QLineEdit::textChanged, this, fourDigits);
  fourDigits();
}

QString PhoneDigitsDialog::Digits() const { return digits_->text(); }
