#include "window/qt/watch_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "watch/watch_list_order.h"
#include "window/failure_words.h"
#include "window/parcel_words.h"
#include "window/qt/parcel_history_pane.h"
#include "window/qt/parcel_state_mark.h"
#include "window/qt/watch_check_job.h"
#include "window/qt/watch_file_problem.h"
#include "window/qt/window_size_memory.h"

namespace {

const QSize DefaultSize(980, 560);
const QColor DeliveredGrey(128, 128, 128);
constexpr int LatestColumnWidest = 360;
// Changes to the file come in bursts (the log, then the checkpoint): one
// read after the burst is enough.
constexpr int ReloadDelayMilliseconds = 150;

enum Page { ListPage, EmptyPage };

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString EntryLine(const ParcelTraceEntry& entry) {
  return Utf8(entry.time) + U("  ") + Utf8(entry.context);
}

QString LocalTime(int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(U("yyyy-MM-dd hh:mm:ss"));
}

QString FailureText(const ParcelSummary& parcel) {
  return parcel.lastFailure ? Utf8(Window_DescribeFailure(*parcel.lastFailure)) : QString();
}

QString TitleOf(const WatchedParcel& parcel) {
  return Utf8(parcel.name.empty() ? parcel.number : parcel.name);
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// One line on what a check found for one parcel.
QString ParcelLine(const ParcelCheckReport& parcel) {
  if (parcel.failure) {
    return TitleOf(parcel.parcel) + U("：检查失败（") + Utf8(Window_DescribeFailure(*parcel.failure)) +
           U("）");
  }
  if (parcel.newEntries.empty()) return TitleOf(parcel.parcel) + U("：没有新记录。");
  // Stored oldest first: the last is the newest.
  return TitleOf(parcel.parcel) + U("：") + QString::number(parcel.newEntries.size()) +
         U(" 条新记录，最新 ") + EntryLine(parcel.newEntries.back());
}

}  // namespace

WatchWindow::WatchWindow(WatchWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)) {
  setObjectName(U("WatchWindow"));
  setWindowTitle(U("关注列表"));
  setAttribute(Qt::WA_DeleteOnClose);

  table_ = new QTableWidget(0, ColumnCount, this);
  table_->setObjectName(U("watchTable"));
  table_->setHorizontalHeaderLabels({U("名称"), U("单号"), U("快递公司"), U("状态"), U("取件码"),
                                     U("最新记录"), U("最后检查"), U("失败原因")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click belongs to the query; a name is edited with F2 or a click
  // on the selected name.
  table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);

  history_ = new ParcelHistoryPane(setup_.databasePath, this);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(U("watchSplitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(table_);
  splitter_->addWidget(history_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 2);

  emptyHint_ = new QLabel(
      U("还没有关注的单号。\n点击下面的“添加…”，或在主窗口的单号框上右键选择“加入关注列表”。"), this);
  emptyHint_->setObjectName(U("emptyHint"));
  emptyHint_->setAlignment(Qt::AlignCenter);
  emptyHint_->setTextFormat(Qt::PlainText);
  emptyHint_->setWordWrap(true);

  pages_ = new QStackedWidget(this);
  pages_->insertWidget(ListPage, splitter_);
  pages_->insertWidget(EmptyPage, emptyHint_);

  addButton_ = new QPushButton(U("添加…"), this);
  addButton_->setObjectName(U("addButton"));
  checkButton_ = new QPushButton(U("立即检查"), this);
  checkButton_->setObjectName(U("checkNowButton"));
  clearButton_ = new QPushButton(U("清除已签收"), this);
  clearButton_->setObjectName(U("clearDeliveredButton"));
  for (QPushButton* button : {addButton_, checkButton_, clearButton_}) button->setAutoDefault(false);
  status_ = new QLabel(this);
  status_->setObjectName(U("checkStatus"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(addButton_);
  buttons->addWidget(checkButton_);
  buttons->addWidget(clearButton_);
  buttons->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);

  fileWatcher_ = new QFileSystemWatcher(this);
  reloadSoon_ = new QTimer(this);
  reloadSoon_->setSingleShot(true);
  reloadSoon_->setInterval(ReloadDelayMilliseconds);
  connect(reloadSoon_, &QTimer::timeout, this, &WatchWindow::Reload);
  connect(fileWatcher_, &QFileSystemWatcher::fileChanged, reloadSoon_, qOverload<>(&QTimer::start));
  connect(fileWatcher_, &QFileSystemWatcher::directoryChanged, reloadSoon_, qOverload<>(&QTimer::start));

  connect(addButton_, &QPushButton::clicked, this, &WatchWindow::AddParcel);
  connect(checkButton_, &QPushButton::clicked, this, [this] { StartCheck(std::nullopt); });
  connect(clearButton_, &QPushButton::clicked, this, &WatchWindow::ClearDelivered);
  connect(table_, &QTableWidget::itemChanged, this, &WatchWindow::Rename);
  connect(table_, &QWidget::customContextMenuRequested, this, &WatchWindow::ShowRowMenu);
  connect(table_, &QTableWidget::currentCellChanged, this, [this] {
    if (!filling_) ShowSelected();
  });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const std::string number = NumberAt(row);
    if (!number.empty() && setup_.queryInMainWindow) setup_.queryInMainWindow(number);
  });
  // Delete on the table itself; in a name's editor it deletes characters.
  table_->installEventFilter(this);

  resize(Qt_RememberedWatchWindowSize().value_or(DefaultSize));
  Reload();
}

WatchWindow::~WatchWindow() {
  if (job_) job_->Abandon();
}

std::string WatchWindow::NumberAt(int row) const {
  const QTableWidgetItem* item = table_->item(row, NumberColumn);
  if (!item) return {};
  // Kept as stored, so the file is asked for exactly the number it holds.
  const QByteArray bytes = item->data(Qt::UserRole).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

const ParcelSummary* WatchWindow::Summary(const std::string& number) const {
  for (const ParcelSummary& parcel : rows_) {
    if (parcel.number == number) return &parcel;
  }
  return nullptr;
}

QString WatchWindow::Shown(const std::string& number) const {
  const ParcelSummary* parcel = Summary(number);
  if (!parcel || parcel->name.empty()) return Utf8(number);
  return Utf8(parcel->name) + U("（") + Utf8(number) + U("）");
}

void WatchWindow::Reload() {
  FollowFile();
  // An open editor would lose what is being typed.
  // (The table's editors are line edits on its viewport.)
  for (const QLineEdit* editor : table_->viewport()->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return;
  }
  std::vector<ParcelSummary> parcels;
  if (!Exists(setup_.databasePath)) {
    ShowStatus(Qt_NoWatchFileYet());
  } else {
    try {
      WatchStore store(setup_.databasePath, WatchAccess::Read);
      parcels = store.List();
    } catch (const std::exception&) {
      ShowStatus(Qt_DescribeWatchFileProblem());
      return;
    }
  }
  Fill(std::move(parcels));
}

void WatchWindow::FollowFile() {
  // A file replaced or created since the last look is followed anew; the
  // directory tells when the log appears or goes.
  const std::string& path = setup_.databasePath;
  QStringList paths;
  for (const std::string& file : {path, path + "-wal"}) {
    if (Exists(file)) paths << QString::fromLocal8Bit(file.c_str());
  }
  const QString directory = QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath();
  if (QFileInfo::exists(directory)) paths << directory;
  const QStringList followed = fileWatcher_->files() + fileWatcher_->directories();
  for (const QString& file : paths) {
    if (!followed.contains(file)) fileWatcher_->addPath(file);
  }
}

void WatchWindow::Fill(std::vector<ParcelSummary> parcels) {
  Watch_PutDeliveredLast(parcels);
  const int selectedRow = table_->currentRow();
  const std::string selected = selectedRow >= 0 ? NumberAt(selectedRow) : history_->Number();
  filling_ = true;
  rows_ = std::move(parcels);
  table_->setRowCount(static_cast<int>(rows_.size()));
  bool anyDelivered = false;
  int rowToSelect = rows_.empty() ? -1 : 0;
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
    const ParcelSummary& parcel = rows_[static_cast<size_t>(row)];
    anyDelivered = anyDelivered || parcel.delivered;
    const ParcelStateWord state = Window_ParcelState(parcel);
    const QString texts[ColumnCount] = {
        Utf8(parcel.name),
        Utf8(parcel.number),
        Utf8(Window_CourierName(parcel.company)),
        Utf8(state.word),
        Utf8(parcel.pickupCode.value_or(std::string())),
        parcel.latest ? EntryLine(*parcel.latest) : QString(),
        parcel.lastChecked ? LocalTime(*parcel.lastChecked) : U("未检查"),
        FailureText(parcel),
    };
    for (int column = 0; column < ColumnCount; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
      if (column == NameColumn) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      item->setToolTip(texts[column]);
      if (parcel.delivered) item->setForeground(DeliveredGrey);
      if (fresh_.count(parcel.number)) {
        QFont bold = table_->font();
        bold.setBold(true);
        item->setFont(bold);
      }
      if (column == StateColumn) item->setIcon(Qt_ParcelToneMark(state.tone));
      if (column == NumberColumn) {
        item->setData(Qt::UserRole, QByteArray(parcel.number.data(), static_cast<int>(parcel.number.size())));
      }
      table_->setItem(row, column, item);
    }
    if (parcel.number == selected) rowToSelect = row;
  }
  if (rowToSelect >= 0) table_->setCurrentCell(rowToSelect, NameColumn);
  filling_ = false;
  table_->resizeColumnsToContents();
  // A long entry keeps the columns after it in sight; its tooltip shows it whole.
  if (table_->columnWidth(LatestColumn) > LatestColumnWidest) {
    table_->setColumnWidth(LatestColumn, LatestColumnWidest);
  }
  pages_->setCurrentIndex(rows_.empty() ? EmptyPage : ListPage);
  clearButton_->setEnabled(anyDelivered);
  ShowSelected();
}

void WatchWindow::ShowSelected() {
  const int row = table_->currentRow();
  history_->Show(row >= 0 ? Summary(NumberAt(row)) : nullptr);
}

void WatchWindow::StartCheck(std::optional<std::string> onlyNumber) {
  if (checking_ || !setup_.makeQuery) return;
  ParcelQuery query = setup_.makeQuery();
  if (!query) return;
  checking_ = true;
  querying_ = onlyNumber;
  checkButton_->setEnabled(false);
  ShowStatus(onlyNumber ? U("正在查询 ") + Shown(*onlyNumber) + U("…") : U("正在检查…"));
  WatchCheckOptions options;
  options.politeness = setup_.politeness;
  options.onlyNumber = std::move(onlyNumber);
  job_ = WatchCheckJob::Start(setup_.databasePath, std::move(query), options, this,
                              [this](const WatchCheckOutcome& outcome) { ShowCheck(outcome); });
}

void WatchWindow::ShowCheck(const WatchCheckOutcome& outcome) {
  const std::optional<std::string> alone = std::move(querying_);
  querying_.reset();
  checking_ = false;
  job_.reset();
  checkButton_->setEnabled(true);
  fresh_.clear();
  if (!outcome.error.isEmpty()) {
    ShowStatus((alone ? U("查询失败：") : U("检查失败：")) + outcome.error);
    Reload();
    return;
  }
  QStringList lines;
  int newEntries = 0;
  for (const ParcelCheckReport& parcel : outcome.report.parcels) {
    if (!parcel.failure && !parcel.newEntries.empty()) {
      fresh_.insert(parcel.parcel.number);
      newEntries += static_cast<int>(parcel.newEntries.size());
    }
    // A check names the parcels that failed or brought news; a single
    // query always says what came of it.
    if (alone || parcel.failure || !parcel.newEntries.empty()) lines << ParcelLine(parcel);
  }
  if (alone && outcome.report.parcels.empty()) {
    lines << Utf8(*alone) + U(" 已不在关注列表里。");
  } else if (outcome.report.parcels.empty()) {
    lines << U("没有到期要查的包裹。");
  } else if (!alone && newEntries == 0) {
    lines.prepend(U("已检查 ") + QString::number(outcome.report.parcels.size()) + U(" 个包裹，没有新记录。"));
  }
  ShowStatus(lines.join(QLatin1Char('\n')));
  Reload();
}

void WatchWindow::ShowStatus(const QString& text) { status_->setText(text); }

bool WatchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    const int row = table_->currentRow();
    if (row >= 0) Remove(NumberAt(row));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void WatchWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Reload();
}

void WatchWindow::closeEvent(QCloseEvent* event) {
  Qt_RememberWatchWindowSize(size());
  QWidget::closeEvent(event);
}
