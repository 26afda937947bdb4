#include "window/qt/query_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "config/official_account.h"
#include "config/service_base.h"
#include "config/sources_file.h"
#include "window/failure_words.h"
#include "window/qt/dialog_parts.h"
#include "window/qt/source_check_job.h"
#include "window/window_settings.h"

namespace {

constexpr int SourceRole = Qt::UserRole;

QString Named(const char* prefix, SourceId id) {
  const std::string_view name = Source_Name(id);
  return QString::fromLatin1(prefix) +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString Title(SourceId id) {
  const std::string_view name = Source_Name(id);
  const QString code = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  switch (id) {
    case SourceId::Kuaidi100:
      return Qt_Words("快递100 网页查询（%1）").arg(code);
    case SourceId::Kdniao:
      return Qt_Words("快递鸟（%1）").arg(code);
    case SourceId::Kuaidi100Official:
      return Qt_Words("快递100 企业接口（%1）").arg(code);
  }
  return code;
}

QLineEdit* SecretEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // Shown as dots; a password box copies nothing to the clipboard either.
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLineEdit* PlainEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QuerySettingsDialog::QuerySettingsDialog(const std::string& number, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("querySettingsDialog"));
  setWindowTitle(Qt_Words("查询设置"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateSourcesBox());
  layout->addWidget(CreateSwitchesBox());

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("settingsProblem"));
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
  problem_->hide();
  layout->addWidget(problem_);
  layout->addWidget(Qt_OkCancelButtons(this));

  checkNumber_->setText(FromUtf8(number).trimmed());
  Load();
}

QuerySettingsDialog::~QuerySettingsDialog() = default;

QWidget* QuerySettingsDialog::CreateSourcesBox() {
  auto* box = new QGroupBox(Qt_Words("查询来源：勾选的来源从上到下依次询问"), this);
  auto* layout = new QVBoxLayout(box);

  auto* orderRow = new QHBoxLayout();
  order_ = new QListWidget(box);
  order_->setObjectName(QStringLiteral("sourceOrder"));
  order_->setMaximumHeight(order_->fontMetrics().height() * 3 + 16);
  orderRow->addWidget(order_, 1);
  auto* moves = new QVBoxLayout();
  auto* up = new QPushButton(Qt_Words("上移"), box);
  up->setObjectName(QStringLiteral("moveUp"));
  auto* down = new QPushButton(Qt_Words("下移"), box);
  down->setObjectName(QStringLiteral("moveDown"));
  moves->addWidget(up);
  moves->addWidget(down);
  moves->addStretch();
  orderRow->addLayout(moves);
  layout->addLayout(orderRow);
  connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { Move(1); });

  stack_ = new QStackedWidget(box);
  for (SourceId id : Source_All()) {
    SourcePage& page = pages_[id];
    page.id = id;
    page.widget = CreatePage(page);
    stack_->addWidget(page.widget);
  }
  layout->addWidget(stack_);
  connect(order_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const auto id = static_cast<SourceId>(item->data(SourceRole).toInt());
    stack_->setCurrentWidget(pages_[id].widget);
  });

  auto* checkRow = new QHBoxLayout();
  checkRow->addWidget(new QLabel(Qt_Words("检查用的单号："), box));
  checkNumber_ = PlainEdit(box, QStringLiteral("checkNumber"));
  checkRow->addWidget(checkNumber_, 1);
  layout->addLayout(checkRow);
  return box;
}

QWidget* QuerySettingsDialog::CreatePage(SourcePage& page) {
  auto* widget = new QGroupBox(Title(page.id), this);
  auto* form = new QFormLayout(widget);
  switch (page.id) {
    case SourceId::Kuaidi100:
      page.session = new QCheckBox(Qt_Words("浏览器会话：先打开首页并带上它的 Cookie"), widget);
      page.session->setObjectName(QStringLiteral("session"));
      form->addRow(page.session);
      break;
    case SourceId::Kdniao:
      page.businessId = PlainEdit(widget, QStringLiteral("businessId"));
      form->addRow(Qt_Words("商户ID："), page.businessId);
      page.appKey = SecretEdit(widget, QStringLiteral("appKey"));
      form->addRow(Qt_Words("AppKey："), page.appKey);
      page.requestType = new QComboBox(widget);
      page.requestType->setObjectName(QStringLiteral("requestType"));
      page.requestType->addItem(Qt_Words("8001（带所在地和详细状态）"), 8001);
      page.requestType->addItem(Qt_Words("1002（基本轨迹）"), 1002);
      form->addRow(Qt_Words("请求类型："), page.requestType);
      break;
    case SourceId::Kuaidi100Official:
      page.customer = PlainEdit(widget, QStringLiteral("customer"));
      form->addRow(Qt_Words("客户编号（customer）："), page.customer);
      page.key = SecretEdit(widget, QStringLiteral("key"));
      form->addRow(Qt_Words("授权密钥（key）："), page.key);
      break;
  }
  page.base = PlainEdit(widget, Named("base-", page.id));
  page.base->setPlaceholderText(Qt_Words("不填即用 %1").arg(FromUtf8(Source_BuiltInBase(page.id))));
  form->addRow(Qt_Words("服务地址（可不填）："), page.base);

  auto* checkRow = new QHBoxLayout();
  page.check = new QPushButton(Qt_Words("检查"), widget);
  page.check->setObjectName(Named("check-", page.id));
  page.checkLine = new QLabel(Qt_Words("用上面的设置查一次“检查用的单号”"), widget);
  page.checkLine->setObjectName(Named("checkLine-", page.id));
  page.checkLine->setTextFormat(Qt::PlainText);
  page.checkLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  page.checkLine->setMinimumWidth(360);
  checkRow->addWidget(page.check);
  checkRow->addWidget(page.checkLine, 1);
  form->addRow(checkRow);
  const SourceId id = page.id;
  connect(page.check, &QPushButton::clicked, this, [this, id] { Check(pages_[id]); });
  return widget;
}

QWidget* QuerySettingsDialog::CreateSwitchesBox() {
  auto* box = new QGroupBox(Qt_Words("窗口"), this);
  auto* layout = new QVBoxLayout(box);
  stayInTray_ = new QCheckBox(Qt_Words("托盘：关闭主窗口后留在托盘里"), box);
  stayInTray_->setObjectName(QStringLiteral("stayInTray"));
  offerClipboard_ = new QCheckBox(Qt_Words("剪贴板：发现剪贴板里的运单号时提示查询"), box);
  offerClipboard_->setObjectName(QStringLiteral("offerClipboard"));
  layout->addWidget(stayInTray_);
  layout->addWidget(offerClipboard_);
  auto* autostart =
      new QLabel(Qt_Words("开机自动启动：把 /usr/share/parcora/autostart/parcora.desktop 复制到 "
                          "~/.config/autostart/"),
                 box);
  autostart->setObjectName(QStringLiteral("autostartHint"));
  autostart->setTextFormat(Qt::PlainText);
  autostart->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(autostart);
  return box;
}

void QuerySettingsDialog::Load() {
  const WindowSettings& settings = Window_Settings();
  SourcesLookup lookup = Window_Sources();
  fileUnusable_ = lookup.error.problem != SourcesProblem::None;
  if (fileUnusable_) {
    ShowProblem(FromUtf8(Window_DescribeSourcesProblem(lookup.error)) +
                Qt_Words("；下面是不用它时的设置，按“确定”会替换它。"));
    lookup.sources = settings.query.sources;
  } else {
    loadedSources_ = Config_FormatSources(lookup.sources).text;
  }
  // The sources asked, in their order, then the others switched off.
  std::vector<SourceId> shown;
  for (const SourceSettings& source : lookup.sources) {
    if (std::find(shown.begin(), shown.end(), source.id) != shown.end()) continue;
    shown.push_back(source.id);
    Show(pages_[source.id], source);
  }
  const size_t asked = shown.size();
  for (SourceId id : Source_All()) {
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) shown.push_back(id);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    auto* item = new QListWidgetItem(Title(shown[i]), order_);
    item->setData(SourceRole, static_cast<int>(shown[i]));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(i < asked ? Qt::Checked : Qt::Unchecked);
  }
  order_->setCurrentRow(0);

  if (!settings.switchesFilePath.empty())
    loadedSwitches_ = Window_ReadSwitches(settings.switchesFilePath);
  stayInTray_->setChecked(loadedSwitches_.stayInTray);
  offerClipboard_->setChecked(loadedSwitches_.offerClipboardNumber);
}

void QuerySettingsDialog::Show(SourcePage& page, const SourceSettings& settings) {
  if (page.session) page.session->setChecked(settings.session);
  if (page.businessId) page.businessId->setText(FromUtf8(settings.kdniao.businessId));
  if (page.appKey) page.appKey->setText(FromUtf8(settings.kdniao.appKey));
  if (page.requestType) {
    page.requestType->setCurrentIndex(
        std::max(0, page.requestType->findData(settings.kdniao.requestType)));
  }
  if (page.customer) page.customer->setText(FromUtf8(settings.official.customer));
  if (page.key) page.key->setText(FromUtf8(settings.official.key));
  page.base->setText(settings.customBase ? FromUtf8(settings.base) : QString());
}

std::optional<SourceSettings> QuerySettingsDialog::Read(const SourcePage& page,
                                                        QString& problem) const {
  SourceSettings settings = Source_BuiltIn(page.id);
  const QString base = page.base->text().trimmed();
  if (!base.isEmpty()) {
    const std::optional<std::string> valid = Config_ServiceBase(base.toStdString());
    if (!valid) {
      problem = Qt_Words("%1的服务地址要写成 http://主机[:端口] 或 https://主机[:端口]，不带路径")
                    .arg(Title(page.id));
      return std::nullopt;
    }
    settings.base = *valid;
    settings.customBase = true;
  }
  const auto text = [](const QLineEdit* edit) { return edit->text().trimmed().toStdString(); };
  switch (page.id) {
    case SourceId::Kuaidi100:
      settings.session = page.session->isChecked();
      break;
    case SourceId::Kdniao:
      settings.kdniao.businessId = text(page.businessId);
      settings.kdniao.appKey = text(page.appKey);
      settings.kdniao.requestType = page.requestType->currentData().toInt();
      if (settings.kdniao.businessId.empty() || settings.kdniao.appKey.empty()) {
        problem = Qt_Words("快递鸟要填商户ID和 AppKey");
        return std::nullopt;
      }
      break;
    case SourceId::Kuaidi100Official:
      settings.official.customer = text(page.customer);
      settings.official.key = text(page.key);
      // Both left empty: the account the environment or its own file gives.
      if (settings.official.customer.empty() && settings.official.key.empty() &&
          Config_OfficialAccount().account) {
        break;
      }
      if (settings.official.customer.empty() || settings.official.key.empty()) {
        problem = Qt_Words("快递100 企业接口要填客户编号和授权密钥");
        return std::nullopt;
      }
      break;
  }
  return settings;
}

void QuerySettingsDialog::Move(int by) {
  const int row = order_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= order_->count()) return;
  QListWidgetItem* item = order_->takeItem(row);
  order_->insertItem(to, item);
  order_->setCurrentRow(to);
}

void QuerySettingsDialog::Check(SourcePage& page) {
  QString problem;
  const std::optional<SourceSettings> settings = Read(page, problem);
  const std::string number = checkNumber_->text().trimmed().toStdString();
  if (!settings) {
    page.checkLine->setText(problem);
    return;
  }
  if (number.empty()) {
    page.checkLine->setText(Qt_Words("先在“检查用的单号”里填一个单号"));
    return;
  }
  page.check->setEnabled(false);
  page.checkLine->setText(Qt_Words("正在查询 %1 …").arg(FromUtf8(number)));
  const SourceId id = page.id;
  page.job = SourceCheckJob::Start(*settings, number, this, [this, id](const QueryResult& result) {
    SourcePage& done = pages_[id];
    done.check->setEnabled(true);
    done.checkLine->setText(FromUtf8(Window_DescribeCheck(result)));
    done.job.reset();
  });
}

void QuerySettingsDialog::ShowProblem(const QString& text) {
  problem_->setText(text);
  problem_->setVisible(!text.isEmpty());
}

bool QuerySettingsDialog::SaveSources() {
  std::vector<SourceSettings> sources;
  for (int row = 0; row < order_->count(); ++row) {
    QListWidgetItem* item = order_->item(row);
    if (item->checkState() != Qt::Checked) continue;
    QString problem;
    const auto id = static_cast<SourceId>(item->data(SourceRole).toInt());
    const std::optional<SourceSettings> settings = Read(pages_[id], problem);
    if (!settings) {
      order_->setCurrentRow(row);
      ShowProblem(problem);
      return false;
    }
    sources.push_back(*settings);
  }
  if (sources.empty()) {
    ShowProblem(Qt_Words("至少要勾选一个查询来源"));
    return false;
  }
  const SourcesText text = Config_FormatSources(sources);
  if (text.error.problem != SourcesProblem::None) {
    ShowProblem(FromUtf8(Window_DescribeSourcesProblem(text.error)));
    return false;
  }
  // Unchanged and usable: the file stays as it is, or stays away.
  if (!fileUnusable_ && text.text == loadedSources_) return true;
  const std::string& path = Window_Settings().sourcesFilePath;
  if (path.empty()) {
    ShowProblem(Qt_Words("找不到保存设置的文件夹（HOME 和 XDG_CONFIG_HOME 都没有设置）"));
    return false;
  }
  const SourcesWrite written = Config_WriteSourcesFile(path, sources);
  if (written.file.problem != PrivateWriteProblem::None) {
    ShowProblem(Qt_Words("无法保存到 %1：%2")
                    .arg(FromUtf8(written.file.where),
                         QString::fromLocal8Bit(std::strerror(written.file.systemError))));
    return false;
  }
  return true;
}

bool QuerySettingsDialog::SaveSwitches() {
  WindowSwitches switches;
  switches.stayInTray = stayInTray_->isChecked();
  switches.offerClipboardNumber = offerClipboard_->isChecked();
  if (switches == loadedSwitches_) return true;
  const std::string& path = Window_Settings().switchesFilePath;
  const PrivateFileWrite written = path.empty()
                                       ? PrivateFileWrite{PrivateWriteProblem::NoFolder, 0, {}}
                                       : Window_WriteSwitches(path, switches);
  if (written.problem != PrivateWriteProblem::None) {
    ShowProblem(Qt_Words("无法保存窗口设置：%1").arg(FromUtf8(written.where)));
    return false;
  }
  return true;
}

void QuerySettingsDialog::accept() {
  ShowProblem(QString());
  if (!SaveSources() || !SaveSwitches()) return;
  QDialog::accept();
}
