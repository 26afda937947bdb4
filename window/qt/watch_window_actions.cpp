// The list window's changes: adding, renaming, a parcel's courier and phone
// digits, copying, removing and clearing the delivered parcels, and the
// row's context menu that offers them.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "window/qt/courier_chooser.h"
#include "window/qt/message_box.h"
#include "window/qt/parcel_dialogs.h"
#include "window/qt/watch_list_change.h"
#include "window/qt/watch_window.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A change for a parcel that has gone from the list meanwhile (another
// program removed it) is refused: nothing is added back.
QString RefuseUnlessListed(WatchStore& store, const std::string& number) {
  if (store.Find(number)) return {};
  return U("关注列表里已没有 ") + Utf8(number) + U("。");
}

}  // namespace

std::optional<DueParcel> WatchWindow::ReadListed(const std::string& number) {
  std::optional<DueParcel> parcel;
  if (!Change(U("未能读出这个包裹"), [&](WatchStore& store) {
        parcel = store.Find(number);
        return RefuseUnlessListed(store, number);
      })) {
    return std::nullopt;
  }
  return parcel;
}

bool WatchWindow::MayAsk() const {
  return !asking_ && QApplication::activeModalWidget() == nullptr &&
         QApplication::activePopupWidget() == nullptr;
}

bool WatchWindow::Ask(QDialog* dialog) {
  QPointer<QDialog> guard = dialog;
  asking_ = true;
  dialog->setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  asking_ = false;
  return accepted && guard;
}

bool WatchWindow::Change(const QString& what, const std::function<QString(WatchStore&)>& change) {
  QString refusal;
  QString problem =
      Qt_ChangeWatchList(setup_.databasePath, [&](WatchStore& store) { refusal = change(store); });
  if (problem.isEmpty()) problem = refusal;
  if (!problem.isEmpty()) ShowStatus(what + U("：") + problem);
  return problem.isEmpty();
}

void WatchWindow::ShowRowMenu(const QPoint& position) {
  const int row = table_->rowAt(position.y());
  if (row < 0 || !MayAsk()) return;
  table_->setCurrentCell(row, NameColumn);
  const std::string number = NumberAt(row);
  if (number.empty()) return;
  QMenu menu(this);
  QAction* rename = menu.addAction(U("重命名"));
  QAction* courier = menu.addAction(U("设置快递公司…"));
  QAction* phone = menu.addAction(U("设置手机尾号…"));
  menu.addSeparator();
  QAction* query = menu.addAction(U("立即查询"));
  query->setEnabled(!checking_ && setup_.makeQuery != nullptr);
  QAction* copy = menu.addAction(U("复制单号"));
  menu.addSeparator();
  QAction* remove = menu.addAction(U("删除"));
  QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(position));
  // The row may have moved while the menu was open (the file changed).
  if (!chosen || !Summary(number)) return;
  if (chosen == rename) {
    for (int at = 0; at < table_->rowCount(); ++at) {
      if (NumberAt(at) == number) table_->editItem(table_->item(at, NameColumn));
    }
  } else if (chosen == courier) {
    SetCourier(number);
  } else if (chosen == phone) {
    SetPhone(number);
  } else if (chosen == query) {
    StartCheck(number);
  } else if (chosen == copy) {
    CopyNumber(number);
  } else if (chosen == remove) {
    Remove(number);
  }
}

void WatchWindow::AddParcel() {
  if (!MayAsk()) return;
  std::string added;
  auto* dialog = new AddParcelDialog(
      [this, &added](const NewParcel& parcel) {
        bool already = false;
        const QString problem = Qt_ChangeWatchList(setup_.databasePath, [&](WatchStore& store) {
          if (store.Find(parcel.number)) {
            already = true;
            return;
          }
          ParcelChanges changes;
          changes.name = parcel.name;
          if (!parcel.company.empty()) changes.company = parcel.company;
          if (!parcel.phone.empty()) changes.phone = parcel.phone;
          store.AddOrUpdate(parcel.number, changes, Watch_Now());
        });
        if (!problem.isEmpty()) return U("未能加入关注列表：") + problem;
        if (already) return U("关注列表里已有这个单号：") + Utf8(parcel.number) + U("。");
        added = parcel.number;
        return QString();
      },
      this);
  const bool accepted = Ask(dialog);
  delete dialog;
  if (!accepted) return;
  ShowStatus(U("已加入关注列表：") + Utf8(added));
  Reload();
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (NumberAt(row) == added) table_->setCurrentCell(row, NameColumn);
  }
}

void WatchWindow::Rename(QTableWidgetItem* item) {
  if (filling_ || item->column() != NameColumn) return;
  const std::string number = NumberAt(item->row());
  if (number.empty()) return;
  const QString name = item->text().simplified();
  Change(U("名称“") + name + U("”未能保存"), [&](WatchStore& store) {
    if (QString refused = RefuseUnlessListed(store, number); !refused.isEmpty()) return refused;
    ParcelChanges changes;
    changes.name = name.toStdString();
    store.AddOrUpdate(number, changes, Watch_Now());
    return QString();
  });
  // Deferred: the table is still inside its own signal.
  QTimer::singleShot(0, this, &WatchWindow::Reload);
}

void WatchWindow::SetCourier(const std::string& number) {
  if (!MayAsk()) return;
  std::optional<DueParcel> parcel = ReadListed(number);
  if (!parcel) return Reload();
  const std::string& named = parcel->parcel.company;
  auto* chooser = new CourierChooser(
      Utf8(number), {}, named.empty() ? std::nullopt : std::optional<std::string>(named), this);
  const bool accepted = Ask(chooser);
  const std::optional<std::string> chosen = accepted ? chooser->Chosen() : std::nullopt;
  delete chooser;
  if (!accepted) return;
  // A courier of its own, or "" to have it detected again.
  if (Change(U("快递公司未能保存"), [&](WatchStore& store) {
        if (QString refused = RefuseUnlessListed(store, number); !refused.isEmpty()) return refused;
        ParcelChanges changes;
        changes.company = chosen.value_or(std::string());
        store.AddOrUpdate(number, changes, Watch_Now());
        return QString();
      })) {
    ShowStatus(Shown(number) + U("：快递公司已设为") +
               (chosen ? U("“") + Utf8(*chosen) + U("”") : U("自动识别")) + U("。"));
  }
  Reload();
}

void WatchWindow::SetPhone(const std::string& number) {
  if (!MayAsk()) return;
  std::optional<DueParcel> parcel = ReadListed(number);
  if (!parcel) return Reload();
  auto* dialog = new ParcelPhoneDialog(
      Shown(number), Utf8(parcel->parcel.phone),
      [this, number](const std::string& digits) {
        QString gone;
        const QString problem = Qt_ChangeWatchList(setup_.databasePath, [&](WatchStore& store) {
          gone = RefuseUnlessListed(store, number);
          if (!gone.isEmpty()) return;
          ParcelChanges changes;
          changes.phone = digits;
          store.AddOrUpdate(number, changes, Watch_Now());
        });
        if (!problem.isEmpty()) return U("手机尾号未能保存：") + problem;
        return gone;
      },
      this);
  const bool accepted = Ask(dialog);
  delete dialog;
  if (accepted) ShowStatus(Shown(number) + U("：手机尾号已保存。"));
  Reload();
}

void WatchWindow::CopyNumber(const std::string& number) {
  QGuiApplication::clipboard()->setText(Utf8(number));
  ShowStatus(U("已复制单号 ") + Utf8(number) + U("。"));
}

void WatchWindow::Remove(const std::string& number) {
  if (number.empty() || !MayAsk()) return;
  const QString question = U("从关注列表中删除 ") + Shown(number) + U(" 及其全部记录吗？");
  asking_ = true;
  const MessageAnswer answer = Qt_MessageBox(question, MessageButtons::YesNo, U("关注列表"));
  asking_ = false;
  if (answer != MessageAnswer::Yes) return;
  Change(U("未能删除"), [&](WatchStore& store) {
    store.Remove(number);
    return QString();
  });
  Reload();
}

void WatchWindow::ClearDelivered() {
  if (!MayAsk()) return;
  // Exactly the parcels the question names: one delivered since is not.
  std::vector<std::string> delivered;
  for (const ParcelSummary& parcel : rows_) {
    if (parcel.delivered) delivered.push_back(parcel.number);
  }
  if (delivered.empty()) return;
  const QString question = U("从关注列表中删除 ") + QString::number(delivered.size()) +
                           U(" 个已签收的包裹及其全部记录吗？");
  asking_ = true;
  const MessageAnswer answer = Qt_MessageBox(question, MessageButtons::YesNo, U("关注列表"));
  asking_ = false;
  if (answer != MessageAnswer::Yes) return;
  int removed = 0;
  if (Change(U("未能清除已签收的包裹"), [&](WatchStore& store) {
        removed = store.RemoveDelivered(delivered);
        return QString();
      })) {
    ShowStatus(U("已删除 ") + QString::number(removed) + U(" 个已签收的包裹。"));
  }
  Reload();
}
