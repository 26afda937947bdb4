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

QString Heading(const ParcelSummary& summary, const std::string& phone) {
  QStringList parts;
  parts << (summary.name.empty() ? Utf8(summary.number)
                                 : Utf8(summary.name) + U("（") + Utf8(summary.number) + U("）"));
  parts << Utf8(Window_CourierName(summary.company));
  if (!phone.empty()) parts << U("手机尾号 ") + Utf8(phone);
  if (summary.pickupCode) parts << U("取件码 ") + Utf8(*summary.pickupCode);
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
  Show(nullptr);
}

void ParcelHistoryPane::ShowLine(const QString& text) {
  heading_->setText(text);
  entries_->setRowCount(0);
}

void ParcelHistoryPane::Show(const ParcelSummary* summary) {
  number_ = summary ? summary->number : std::string();
  if (!summary) return ShowLine(U("选中一个包裹，这里列出它的全部物流记录。"));
  const std::string& number = summary->number;
  std::optional<DueParcel> parcel;
  std::optional<std::vector<StoredEntry>> history;
  std::error_code ignored;
  if (std::filesystem::exists(databasePath_, ignored)) {
    try {
      WatchStore store(databasePath_, WatchAccess::Read);
      parcel = store.Find(number);
      history = store.History(number);
    } catch (const std::exception&) {
      return ShowLine(Qt_DescribeWatchFileProblem());
    }
  }
  if (!parcel || !history) return ShowLine(U("关注列表里已没有 ") + Utf8(number) + U("。"));

  QString heading = Heading(*summary, parcel->parcel.phone);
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
