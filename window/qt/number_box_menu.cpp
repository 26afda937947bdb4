#include "window/qt/number_box_menu.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <memory>

NumberBoxMenu* NumberBoxMenu::Of(QLineEdit* box) {
  if (auto* menu = box->findChild<NumberBoxMenu*>(QString(), Qt::FindDirectChildrenOnly))
    return menu;
  return new NumberBoxMenu(box);
}

NumberBoxMenu::NumberBoxMenu(QLineEdit* box) : QObject(box), box_(box) {
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, &NumberBoxMenu::Show);
}

void NumberBoxMenu::AddGroup(std::vector<NumberBoxEntry> entries) {
  groups_.push_back(std::move(entries));
}

void NumberBoxMenu::Show(const QPoint& at) {
  std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
  // The entries as they are now: an entry's act may add groups.
  const auto groups = groups_;
  std::vector<std::pair<QAction*, std::function<void()>>> acts;
  for (const auto& group : groups) {
    menu->addSeparator();
    for (const NumberBoxEntry& entry : group)
      acts.emplace_back(menu->addAction(entry.text), entry.act);
  }
  QPointer<NumberBoxMenu> alive = this;
  QAction* chosen = menu->exec(box_->mapToGlobal(at));
  if (!alive || chosen == nullptr) return;
  for (const auto& [action, act] : acts) {
    if (action == chosen && act) {
      menu.reset();
      act();
      return;
    }
  }
}
