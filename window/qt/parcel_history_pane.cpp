#include "window/qt/parcel_history_pane.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "watch/watch_store.h"
#include "window/parcel_words.h"
#include "window/qt/watch_file_problem.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString LocalTime(int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(U("yyyy-MM-dd hh:mm:ss"));
}

QString Heading(const WatchedParcel& parcel, const std::optional<std::string>& pickupCode) {
  QStringList parts;
  parts << (parcel.name.empty() ? Utf8(parcel.number)
                                : Utf8(parcel.name) + U("（") + Utf8(parcel.number) + U("）"));
  parts << Utf8(Window_CourierName(parcel.KnownCompany()));
  if (!parcel.phone.empty()) parts << U("手机尾号 ") + Utf8(parcel.phone);
  if (pickupCode) parts << U("取件码 ") + Utf8(*pickupCode);
  return parts.join(U("　"));
}

}  // namespace

ParcelHistoryPane::ParcelHistoryPane(std::string databasePath, QWidget* parent)
    : QWidget(parent), databasePath_(std::move(databasePath)) {
  setObjectName(U("historyPane"));
  heading_ = new QLabel(this);
  heading_->setObjectName(U("historyHeading"));
  heading_->setTextFormat(Qt::PlainText);
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  heading_->setWordWrap(true);

  entries_ = new QTableWidget(0, ColumnCount, this);
  entries_->setObjectName(U("historyTable"));
  entries_->setHorizontalHeaderLabels({U("时间"), U("记录"), U("首次看到")});
  entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
  entries_->verticalHeader()->setVisible(false);
  entries_->horizontalHeader()->setSectionResizeMode(ContextColumn, QHeaderView::Stretch);
  entries_->setWordWrap(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(heading_);
  layout->addWidget(entries_, 1);
  Show({});
}

void ParcelHistoryPane::ShowLine(const QString& text) {
  heading_->setText(text);
  entries_->setRowCount(0);
}

void ParcelHistoryPane::Show(const std::string& number) {
  number_ = number;
  if (number.empty()) return ShowLine(U("选中一个包裹，这里列出它的全部物流记录。"));
  std::optional<DueParcel> parcel;
  std::optional<std::vector<StoredEntry>> history;
  std::optional<std::string> pickupCode;
  std::error_code ignored;
  if (std::filesystem::exists(databasePath_, ignored)) {
    try {
      WatchStore store(databasePath_, WatchAccess::Read);
      parcel = store.Find(number);
      history = store.History(number);
      for (const ParcelSummary& summary : store.List()) {
        if (summary.number == number) pickupCode = summary.pickupCode;
      }
    } catch (const std::exception&) {
      return ShowLine(Qt_DescribeWatchFileProblem());
    }
  }
  if (!parcel || !history) return ShowLine(U("关注列表里已没有 ") + Utf8(number) + U("。"));

  QString heading = Heading(parcel->parcel, pickupCode);
  if (history->empty()) heading += U("\n还没有物流记录：检查或查询过后，这里列出看到的每一条。");
  heading_->setText(heading);
  const int count = static_cast<int>(history->size());
  entries_->setRowCount(count);
  // Stored oldest first; shown newest first.
  for (int row = 0; row < count; ++row) {
    const StoredEntry& stored = (*history)[static_cast<size_t>(count - 1 - row)];
    const QString texts[ColumnCount] = {Utf8(stored.entry.time), Utf8(stored.entry.context),
                                        LocalTime(stored.firstSeen)};
    for (int column = 0; column < ColumnCount; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      item->setToolTip(texts[column]);
      entries_->setItem(row, column, item);
    }
  }
  entries_->resizeColumnToContents(TimeColumn);
  entries_->resizeColumnToContents(FirstSeenColumn);
}
