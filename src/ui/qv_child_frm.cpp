#include "ui/qv_child_frm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QWhatsThis>

#include "ui/guarded.h"
#include "ui/menu_keys.h"
#include "ui/mnemonic_labels.h"
#include "ui/ui_kit.h"
#include "ui/window_command_target.h"

namespace {

const QKeySequence kCloseKey(Qt::CTRL | Qt::Key_F4);

}  // namespace

CQvChildFrm::CQvChildFrm(QWidget* parent, Qt::WindowFlags flags) : QMdiSubWindow(parent, flags) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Ctrl+F4 is the window's close key everywhere; the platform's window menu gives it up
  // (it may know it too, and two owners of one key make it do nothing).
  if (QMenu* menu = systemMenu())
    for (QAction* a : menu->actions()) {
      QList<QKeySequence> keys = a->shortcuts();
      if (keys.removeAll(kCloseKey) > 0) a->setShortcuts(keys);
    }
  // Closing asks the frame (closeEvent), as the close button does.
  auto* close = new QAction(this);
  close->setData(kCloseCommand);
  close->setShortcut(kCloseKey);
  close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(close, &QAction::triggered, this, [this] { qvui::Guarded([this] { (void)QMdiSubWindow::close(); }); });
  addAction(close);
  keys_.push_back(close);
}

void CQvChildFrm::ActivateFrame() {
  showMaximized();
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  // The new window is where the person works now: its main window becomes the active one
  // (unless a dialog holds the program).
  QWidget* top = window();
  if (top != nullptr && top != this && !top->isActiveWindow() && QApplication::activeModalWidget() == nullptr)
    top->activateWindow();
}

bool CQvChildFrm::OnCommand(int id) {
  switch (id) {
    case qvui::kCmdHelp:
    case qvui::kCmdHelpIndex:
    case qvui::kCmdDefaultHelp: qvui::OpenProgramHelp(); return true;
    case qvui::kCmdContextHelp: QWhatsThis::enterWhatsThisMode(); return true;
    default: return false;
  }
}

bool CQvChildFrm::TakesCommand(int commandId) const {
  switch (commandId) {
    case qvui::kCmdHelp:
    case qvui::kCmdHelpIndex:
    case qvui::kCmdDefaultHelp:
    case qvui::kCmdContextHelp: return true;
    default: return false;
  }
}

bool CQvChildFrm::IsCommandEnabled(int) const { return true; }

bool CQvChildFrm::HasKey(const QKeySequence& key) const {
  // Every key action of the window: its own, a frame's, the platform's window menu.
  for (const QAction* a : actions())
    if (a->shortcuts().contains(key)) return true;
  return false;
}

QAction* CQvChildFrm::AddKey(int commandId, const QList<QKeySequence>& keys, std::function<void()> run) {
  QList<QKeySequence> own;
  for (const QKeySequence& key : keys)
    if (!HasKey(key)) own.append(key);
  if (own.isEmpty()) return nullptr;
  auto* action = new QAction(this);
  action->setData(commandId);
  action->setShortcuts(own);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (run)
    connect(action, &QAction::triggered, this, [run = std::move(run)] { qvui::Guarded(run); });
  else
    connect(action, &QAction::triggered, this, [this, commandId] { RunKey(commandId); });
  addAction(action);
  keys_.push_back(action);
  return action;
}

void CQvChildFrm::InstallMenuKeys() {
  for (QAction* entry : qvui::EntriesShowingKeys(MenuBarActions())) {
    // An entry with a key of its own (the main window's template box entry) needs none.
    if (!entry->shortcuts().isEmpty()) continue;
    (void)AddKey(entry->data().toInt(), qvui::KeysOfEntryText(entry->text()));
  }
}

void CQvChildFrm::RunKey(int commandId) {
  qvui::Guarded([this, commandId] {
    // The pane with the focus answers its own commands (a list's delete) first.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != this; w = w->parentWidget())
      if (auto* target = dynamic_cast<CWindowCommandTarget*>(w); target != nullptr && target->TakesWindowCommand(commandId)) {
        target->RunWindowCommand(commandId);
        return;
      }
    if (IsCommandEnabled(commandId)) (void)OnCommand(commandId);
  });
}

void CQvChildFrm::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  if (accessKeysChecked_) return;
  accessKeysChecked_ = true;
  YieldClashingAccessKeys();
}

void CQvChildFrm::YieldClashingAccessKeys() {
  QList<QKeySequence> keys;
  for (const QAction* a : keys_) keys += a->shortcuts();
  for (QAction* entry : qvui::EntriesShowingKeys(MenuBarActions())) keys += entry->shortcuts();
  // The entries that carry a key of their own (the template box's) show it too.
  for (QAction* top : MenuBarActions())
    if (top != nullptr && top->menu() != nullptr)
      for (const QAction* a : top->menu()->actions()) keys += a->shortcuts();
  if (keys.isEmpty()) return;
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (!button->shortcut().isEmpty() && keys.contains(button->shortcut()))
      button->setText(qvui::WithoutMnemonic(button->text()));
  for (QLabel* label : findChildren<QLabel*>())
    if (qvui::HasMnemonic(label->text()) && keys.contains(QKeySequence::mnemonic(label->text())))
      label->setText(qvui::WithoutMnemonic(label->text()));
}
