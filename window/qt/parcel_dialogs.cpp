#include "window/qt/parcel_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "window/qt/courier_combo.h"
#include "window/qt/dialog_parts.h"

namespace {

QLineEdit* PhoneBox(const QString& text, QWidget* parent) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(QStringLiteral("parcelPhone"));
  box->setMaxLength(4);
  box->setInputMethodHints(Qt::ImhDigitsOnly);
  box->setPlaceholderText(Qt_Words("四位数字，可不填"));
  box->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), box));
  return box;
}

QLabel* ProblemLine(QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setObjectName(QStringLiteral("dialogProblem"));
  line->setTextFormat(Qt::PlainText);
  line->setWordWrap(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
  line->setPalette(palette);
  line->hide();
  return line;
}

void ShowProblem(QLabel* line, const QString& problem) {
  line->setText(problem);
  line->setVisible(!problem.isEmpty());
}

}  // namespace

bool Qt_IsPhoneDigitsOrNone(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("\\A(?:[0-9]{4})?\\z"));
  return digits.match(text).hasMatch();
}

AddParcelDialog::AddParcelDialog(DialogSave<NewParcel> save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("addParcelDialog"));
  setWindowTitle(Qt_Words("添加关注"));
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("parcelNumber"));
  number_->setPlaceholderText(Qt_Words("运单号"));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("parcelName"));
  name_->setPlaceholderText(Qt_Words("可不填，如“妈妈的书”"));
  courier_ = new CourierCombo(this);
  courier_->setToolTip(Qt_Words("选择或输入快递公司的名称、简称或代码；自动识别则由查询判断"));
  phone_ = PhoneBox(QString(), this);
  phone_->setToolTip(Qt_Words("顺丰等快递公司查询时核对的收件人或寄件人手机号后四位"));
  problem_ = ProblemLine(this);

  auto* form = new QFormLayout();
  form->addRow(Qt_Words("单号："), number_);
  form->addRow(Qt_Words("名称："), name_);
  form->addRow(Qt_Words("快递公司："), courier_);
  form->addRow(Qt_Words("手机尾号："), phone_);
  QDialogButtonBox* buttons = Qt_OkCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  connect(number_, &QLineEdit::textChanged, this, &AddParcelDialog::Check);
  connect(courier_, &QComboBox::currentTextChanged, this, &AddParcelDialog::Check);
  connect(phone_, &QLineEdit::textChanged, this, &AddParcelDialog::Check);
  Check();
  number_->setFocus();
}

void AddParcelDialog::Check() {
  QString problem;
  if (!courier_->Chosen())
    problem = Qt_Words("不认识这家快递公司：请从列表中选择，或选“自动识别”。");
  ShowProblem(problem_, problem);
  ok_->setEnabled(!number_->text().trimmed().isEmpty() && courier_->Chosen() &&
                  Qt_IsPhoneDigitsOrNone(phone_->text()));
}

void AddParcelDialog::accept() {
  if (!ok_->isEnabled()) return;
  NewParcel parcel;
  parcel.number = number_->text().trimmed().toStdString();
  parcel.name = name_->text().simplified().toStdString();
  parcel.company = courier_->Chosen().value_or(std::string());
  parcel.phone = phone_->text().toStdString();
  const QString problem = save_ ? save_(parcel) : QString();
  if (!problem.isEmpty()) return ShowProblem(problem_, problem);
  QDialog::accept();
}

ParcelPhoneDialog::ParcelPhoneDialog(const QString& parcel, const QString& current,
                                     DialogSave<std::string> save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("parcelPhoneDialog"));
  setWindowTitle(Qt_Words("设置手机尾号"));
  auto* question = new QLabel(
      Qt_Words(
          "%1 的手机尾号：\n顺丰等快递公司查询时核对收件人或寄件人手机号的后四位；留空则不填。")
          .arg(parcel),
      this);
  question->setTextFormat(Qt::PlainText);
  phone_ = PhoneBox(current, this);
  phone_->selectAll();
  problem_ = ProblemLine(this);
  QDialogButtonBox* buttons = Qt_OkCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question);
  layout->addWidget(phone_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  const auto fourOrNone = [this] { ok_->setEnabled(Qt_IsPhoneDigitsOrNone(phone_->text())); };
  connect(phone_, &QLineEdit::textChanged, this, fourOrNone);
  fourOrNone();
}

void ParcelPhoneDialog::accept() {
  if (!ok_->isEnabled()) return;
  const QString problem = save_ ? save_(phone_->text().toStdString()) : QString();
  if (!problem.isEmpty()) return ShowProblem(problem_, problem);
  QDialog::accept();
}
