#include "window/qt/courier_chooser.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "couriers/courier_directory.h"
#include "window/qt/dialog_parts.h"

namespace {

// An item's code; an empty one goes back to detection. Headings have none.
constexpr int CodeRole = Qt::UserRole;
constexpr int DetectRole = Qt::UserRole + 1;

QString Label(const Courier& courier) {
  return QString::fromStdString(courier.name) + QStringLiteral("  ") +
         QString::fromStdString(courier.kuaidi100Code);
}

QString Label(const CompanyCandidate& candidate) {
  if (const Courier* known = CourierDirectory::BuiltIn().ByKuaidi100(candidate.code))
    return Label(*known);
  const QString code = QString::fromStdString(candidate.code);
  return candidate.name.empty()
             ? code
             : QString::fromStdString(candidate.name) + QStringLiteral("  ") + code;
}

}  // namespace

CourierChooser::CourierChooser(const QString& number, std::vector<CompanyCandidate> offered,
                               std::optional<std::string> current, QWidget* parent)
    : QDialog(parent), number_(number), offered_(std::move(offered)), current_(std::move(current)) {
  setObjectName(QStringLiteral("courierChooser"));
  setWindowTitle(Qt_Words("指定快递公司"));
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel(Qt_Words("单号 %1 属于哪家快递公司？").arg(number), this);
  question->setTextFormat(Qt::PlainText);
  layout->addWidget(question);

  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("courierFilter"));
  filter_->setPlaceholderText(Qt_Words("输入名称、简称或代码筛选"));
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  layout->addWidget(filter_);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("courierList"));
  list_->setMinimumSize(320, 300);
  layout->addWidget(list_);

  QDialogButtonBox* buttons = Qt_OkCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);

  connect(filter_, &QLineEdit::textChanged, this, &CourierChooser::Fill);
  connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    ok_->setEnabled(item && (item->flags() & Qt::ItemIsSelectable));
  });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (item->flags() & Qt::ItemIsSelectable) accept();
  });
  Fill(QString());
  filter_->setFocus();
}

void CourierChooser::AddHeading(const QString& text) {
  auto* item = new QListWidgetItem(text, list_);
  item->setFlags(Qt::NoItemFlags);
  QFont bold = list_->font();
  bold.setBold(true);
  item->setFont(bold);
  // Not greyed as a disabled entry would be: a heading is meant to be read.
  item->setForeground(list_->palette().color(QPalette::Active, QPalette::Text));
}

void CourierChooser::AddCourier(const QString& text, const QString& code) {
  auto* item = new QListWidgetItem(text, list_);
  item->setData(CodeRole, code);
}

void CourierChooser::Fill(const QString& filter) {
  list_->clear();
  const CourierDirectory& directory = CourierDirectory::BuiltIn();
  const std::string text = filter.trimmed().toStdString();
  std::set<std::string> listed;
  if (text.empty()) {
    if (current_) {
      auto* detect = new QListWidgetItem(Qt_Words("自动识别（不再指定快递公司）"), list_);
      detect->setData(DetectRole, true);
    }
    // What the query offered and what the number's shape suggests, then all.
    if (!offered_.empty()) AddHeading(Qt_Words("查询给出的快递公司"));
    for (const CompanyCandidate& candidate : offered_) {
      if (candidate.code.empty() || !listed.insert(candidate.code).second) continue;
      AddCourier(Label(candidate), QString::fromStdString(candidate.code));
    }
    std::vector<const Courier*> guessed;
    for (const CourierGuess& guess : directory.Guess(number_.toStdString())) {
      if (!listed.contains(guess.courier->kuaidi100Code)) guessed.push_back(guess.courier);
    }
    if (!guessed.empty()) AddHeading(Qt_Words("按单号格式推测"));
    for (const Courier* courier : guessed) {
      listed.insert(courier->kuaidi100Code);
      AddCourier(Label(*courier), QString::fromStdString(courier->kuaidi100Code));
    }
    AddHeading(Qt_Words("全部快递公司"));
  }
  for (const Courier* courier : directory.Search(text)) {
    if (text.empty() && listed.contains(courier->kuaidi100Code)) continue;
    AddCourier(Label(*courier), QString::fromStdString(courier->kuaidi100Code));
  }
  // The first entry that can be chosen.
  list_->setCurrentItem(nullptr);
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->flags() & Qt::ItemIsSelectable) {
      list_->setCurrentRow(row);
      break;
    }
  }
  ok_->setEnabled(list_->currentItem() != nullptr);
}

std::optional<std::string> CourierChooser::Chosen() const {
  QListWidgetItem* item = list_->currentItem();
  if (!item || item->data(DetectRole).toBool()) return std::nullopt;
  return item->data(CodeRole).toString().toStdString();
}

bool CourierChooser::eventFilter(QObject* watched, QEvent* event) {
  // Up and down in the filter move through the list, so typing and choosing
  // need no mouse.
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(list_, &copy);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
