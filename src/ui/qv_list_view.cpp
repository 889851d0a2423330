#include "ui/qv_list_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/menu_keys.h"

using namespace qvlist;

CQvListView::CQvListView(QWidget* parent) : CQvListCtrl(ListLogic::Kind::View, parent) {
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CQvListView::OnSelectionChangedGuarded);
}

std::vector<std::string> CQvListView::SelectedFirstTexts() const {
  std::vector<std::string> texts;
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) texts.push_back(topLevelItem(row)->text(0).toStdString());
  return texts;
}

void CQvListView::FillRows(const std::function<void()>& fill) {
  const bool was = quiet_;
  quiet_ = true;
  fill();
  quiet_ = was;
  accepted_ = SelectedFirstTexts();
}

bool CQvListView::AllowAfterSaveQuestion(const std::function<bool()>& saveModified) {
  const std::vector<std::string> before = accepted_;
  if (!saveModified()) return false;
  return accepted_ == before;
}

void CQvListView::RestoreAccepted() {
  quiet_ = true;
  const QSignalBlocker block(this);
  QTreeWidgetItem* current = nullptr;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    const bool keep = std::find(accepted_.begin(), accepted_.end(), item->text(0).toStdString()) != accepted_.end();
    item->setSelected(keep);
    if (keep && current == nullptr) current = item;
  }
  if (current != nullptr) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  quiet_ = false;
  viewport()->update();
}

void CQvListView::OnSelectionChangedGuarded() {
  if (quiet_) return;
  std::vector<SelectionStep> steps;
  const int count = topLevelItemCount();
  for (int row = 0; row < count; ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    const std::string text = item->text(0).toStdString();
    const bool was = std::find(accepted_.begin(), accepted_.end(), text) != accepted_.end();
    if (was != item->isSelected()) steps.push_back({row, text, was, row == count - 1});
  }
  if (steps.empty()) return;
  bool allowed = true;
  qvui::Guarded([&] { allowed = AllowSelectionChange(steps); });
  if (!allowed) {
    // The refused change is undone at once, quietly: whoever listens to the list sees
    // the accepted selection only.
    RestoreAccepted();
    return;
  }
  accepted_ = SelectedFirstTexts();
  qvui::Guarded([this] { OnSelectionAccepted(); });
}

void CQvListView::GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) {
  widths = {80, 150, 200};
  headings = {"代码", "名称", "地址"};
}

void CQvListView::OnInitialUpdate() {
  Init();
  SetViewMode(kCmdViewDetails);
  std::vector<int> widths;
  std::vector<std::string> headings;
  GetColumns(widths, headings);
  InsertColumns(widths, headings);
  LoadItems();
}

bool CQvListView::ResolvePrintKey(ListPrintKey& key) {
  // A view has no dialog to take the key from.
  ListPrintKey own;
  if (Logic().DatabaseName().empty() || !GetPrintKey(own)) return false;
  key = own;
  return true;
}

bool CQvListView::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste:
    case kCmdBack:
    case kCmdForward:
    case kCmdCalculator:
    case kCmdHelp:
      return false;
    // Not the view's own command: it goes on to the application, whose printer set-up
    // runs (the entry on the view's menu would otherwise do nothing).
    case kCmdPrintSetup: PrintSetup(); return true;
    default:
      return CQvListCtrl::OnCommand(commandId);
  }
}

QMenu* CQvListView::CreateContextMenu() {
  QMenu* menu = qvui::CreateListMenu(this);
  // Find next, help, the calculator, print and page setup are the frame's, not the menu's.
  const QList<QAction*> actions = menu->actions();
  for (int i = 11; i < 18 && i < actions.size(); ++i) menu->removeAction(actions[i]);
  CustomizeContextMenu(menu);
  qvui::EnableMenuCommands(menu, [this](int id) { return IsCommandEnabled(id); });
  return menu;
}

int CQvListView::MenuKeyCommand(const QKeyEvent* e) {
  const QKeySequence key(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
  const std::unique_ptr<QMenu> menu(CreateContextMenu());
  for (const QAction* a : menu->actions())
    if (a->data().toInt() != 0 && qvui::KeysOfEntryText(a->text()).contains(key)) return a->data().toInt();
  return 0;
}

bool CQvListView::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride && MenuKeyCommand(static_cast<QKeyEvent*>(e)) != 0) {
    e->accept();
    return true;
  }
  return CQvListCtrl::event(e);
}

void CQvListView::keyPressEvent(QKeyEvent* e) {
  Logic().OnKeyDown();
  if (const int command = MenuKeyCommand(e)) {
    RunWindowCommand(command);
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    OnActivate(false);
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// Letters move the focus as the platform list does.
void CQvListView::keyboardSearch(const QString& search) { QTreeWidget::keyboardSearch(search); }

void AddListExtendedStyle(CQvListCtrl* list, int style) {
  // A style sheet on the items takes their selected look from it too: without the
  // second rule a selected row shows its text in the highlight colour on a pale ground.
  if (style & kListGridLines)
    list->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
  if (style & kListFullRowSelect) list->setAllColumnsShowFocus(true);
}
