/*
 * Gives a tree widget the commands, keys, clipboard text, icons and check boxes that derived trees
 * share. Keys and the right-click menu end in OnCommand, which calls the virtual actions; a double
 * click on a leaf goes straight to OnOpen. Commands work on the current item, and TreeLogic holds
 * the clipboard and enable rules. Check changes arrive through itemChanged, where carrying_ and a
 * state stored on each item separate them from other changes.
 */
#include "ui/qv_tree_ctrl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "ui/guarded.h"
#include "ui/list_hooks.h"
#include "ui/list_menus.h"
#include "ui/program_icons.h"

using namespace qvlist;

namespace {
// The check state the tree last saw on an item, to tell a check from other changes.
constexpr int kSeenCheckRole = Qt::UserRole + 0x51;
}  // namespace

CQvTreeCtrl::CQvTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  connect(this, &QTreeWidget::itemChanged, this, &CQvTreeCtrl::OnItemChanged);
}

void CQvTreeCtrl::OnCalculator() { qvui::RunListCalculator(this); }

// Kept out of the constructor because virtual calls made there would not reach the derived tree's
// format, name and icon ids.
void CQvTreeCtrl::Init() {
  logic_.Init(GetClipboardFormat(), GetTreeName());
  LoadIcons();
}

void CQvTreeCtrl::LoadIcons() {
  std::vector<int> normal, selected;
  GetIconIds(normal, selected);
  // An empty id list leaves the icons loaded earlier in place.
  if (normal.empty()) return;
  normalIcons_.clear();
  selectedIcons_.clear();
  for (std::size_t i = 0; i < normal.size(); ++i) {
    normalIcons_.push_back(qvui::ProgramIcon(normal[i] & 0xFFFF));
    // A missing selected id falls back to the normal one: with 3 normal ids and 1 selected, items
    // 1 and 2 use their normal picture for both.
    const int sel = i < selected.size() ? selected[i] : normal[i];
    selectedIcons_.push_back(qvui::ProgramIcon(sel & 0xFFFF));
  }
}

bool CQvTreeCtrl::IsCommandEnabled(int commandId) {
  return logic_.BuiltInRule(commandId, currentItem() != nullptr) && IsCommandAllowed(commandId);
}

int CQvTreeCtrl::GetItemPath(std::vector<std::string>& texts, QTreeWidgetItem* item) {
  texts.clear();
  if (!item) item = currentItem();
  // Climbs from the item to its root, inserting each text in front, so C under B under A gives A,
  // B, C. With no item the path is empty and the result 0.
  for (; item; item = item->parent()) texts.insert(texts.begin(), item->text(0).toStdString());
  return static_cast<int>(texts.size());
}

bool CQvTreeCtrl::GetSelectedText(std::string& text) {
  text.clear();
  QTreeWidgetItem* item = currentItem();
  if (!item) return false;
  text = item->text(0).toStdString();
  return true;
}

void CQvTreeCtrl::CopyToClipboard(bool cut) {
  std::vector<std::string> path;
  GetItemPath(path);
  logic_.CopyToClipboard(cut, path);
}

bool CQvTreeCtrl::ReadClipboard(std::vector<std::string>& texts, bool& cut) {
  return logic_.ReadClipboard(texts, cut);
}

void CQvTreeCtrl::OnItemCheck(QTreeWidgetItem* item, bool checked) { SetSubtreeCheck(item, checked); }

void CQvTreeCtrl::SetSubtreeCheck(QTreeWidgetItem* item, bool checked) {
  if (!item) return;
  // The old value is restored, not cleared, because the calls nest: an inner call must not end the
  // outer one's silence while siblings remain.
  const bool was = carrying_;
  carrying_ = true;
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // Recorded here because OnItemChanged is muted; otherwise a later rename of the child would
    // look like a new check.
    child->setData(0, kSeenCheckRole, child->checkState(0));
    SetSubtreeCheck(child, checked);
  }
  carrying_ = was;
}

void CQvTreeCtrl::SetCheckable(QTreeWidgetItem* item) {
  const bool was = carrying_;
  carrying_ = true;
  // With auto-tristate Qt would derive a parent's state from its children.
  item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, kSeenCheckRole, static_cast<int>(Qt::Unchecked));
  carrying_ = was;
}

void CQvTreeCtrl::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (carrying_ || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable)) return;
  const int state = item->checkState(0);
  const QVariant seen = item->data(0, kSeenCheckRole);
  // Example: seen 0, state 2 is a check; seen 2, state 2 is a change of text or icon.
  if (seen.isValid() && seen.toInt() == state) return;  // some other change of the item
  // Storing the role emits itemChanged again, so the flag stops re-entry.
  carrying_ = true;
  item->setData(0, kSeenCheckRole, state);
  carrying_ = false;
  OnItemCheck(item, state == Qt::Checked);
}

bool CQvTreeCtrl::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdNew: OnNew(); break;
    case kCmdOpen: OnOpen(); break;
    case kCmdModify: OnModify(); break;
    case kCmdDelete: OnDelete(); break;
    case kCmdCopy: Copy(); break;
    case kCmdCut: Cut(); break;
    case kCmdPaste: Paste(); break;
    case kCmdCalculator: OnCalculator(); break;
    case kCmdHelp: qvui::RunListHelp(this); break;
    default: return false;
  }
  return true;
}

QMenu* CQvTreeCtrl::CreateContextMenu() {
  QMenu* menu = qvui::CreateTreeMenu(this);
  CustomizeContextMenu(menu);
  qvui::EnableMenuCommands(menu, [this](int id) { return IsCommandEnabled(id); });
  return menu;
}

void CQvTreeCtrl::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int command = TreeKeyCommand(qvui::ListKeyOf(e->key()), ctrl, e->modifiers() & Qt::ShiftModifier);
  qvui::Guarded([&] {
    // The calculator runs without asking the enable rules.
    if (command == kCmdCalculator || (command != 0 && IsCommandEnabled(command))) OnCommand(command);
  });
  // Ctrl command keys are consumed even when the command is disabled; other keys still reach the
  // platform's handling.
  if (command != 0 && ctrl && e->key() != Qt::Key_Home) {
    e->accept();  // the platform would put a text copy of its own on the clipboard
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void CQvTreeCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  QTreeWidget::mouseDoubleClickEvent(e);
  QTreeWidgetItem* item = currentItem();
  // An item with children only expands or collapses, which the base call has done.
  if (item && item->childCount() == 0) qvui::Guarded([&] {
      if (IsCommandEnabled(kCmdOpen)) OnOpen();
    });
}

void CQvTreeCtrl::contextMenuEvent(QContextMenuEvent* e) {
  // The clicked item becomes current before the menu is built, since its entries are enabled for
  // the current item. A menu opened by key keeps the current item.
  if (e->reason() == QContextMenuEvent::Mouse)
    if (QTreeWidgetItem* item = itemAt(e->pos())) setCurrentItem(item);
  QMenu* menu = CreateContextMenu();
  if (QAction* chosen = menu->exec(qvui::MenuPlaceAt(menu, e->globalPos()))) {
    const int id = chosen->data().toInt();
    qvui::Guarded([&] { OnCommand(id); });
  }
  delete menu;
}
