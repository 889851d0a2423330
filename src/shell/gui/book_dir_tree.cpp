/*
 * Fills a tree from the folders found under a root and turns the selected item back into a file
 * path. Items store no path: the chain of labels from the root down is the link to the disk, both
 * for building paths and for finding an item again. Fill discards the old items, so it notes the
 * open first-level folders beforehand and takes the item to select from selection_, which the
 * refresh command sets just before Refresh. New, delete and search are passed on to callbacks that
 * the owner sets.
 */
#include "shell/gui/book_dir_tree.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <filesystem>

#include "foundation/lists/list_commands.h"
#include "shell/book_folders.h"
#include "shell/text_case.h"
#include "ui/program_icons.h"
#include "ui/wait_box.h"

namespace {

using qs = QString;
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The tree's pictures: the root, a folder closed and open, a year data file.
constexpr int kRootIcon = 606, kFolderIcon = 600, kOpenFolderIcon = 601, kYearIcon = 129;

// Items keep the order in which they are created, so the two loops put a folder's years above its
// subfolders. Recursion fills each subfolder completely before its next sibling is made.
void AddFolder(QTreeWidgetItem* parent, const BookFolder& node) {
  for (const std::string& year : node.years) {
    auto* item = new QTreeWidgetItem(parent, QStringList{Q(YearLabel(year))});
    item->setIcon(0, qvui::ProgramIcon(kYearIcon));
  }
  for (const BookFolder& sub : node.folders) {
    auto* item = new QTreeWidgetItem(parent, QStringList{Q(sub.name)});
    item->setIcon(0, qvui::ProgramIcon(kFolderIcon));
    AddFolder(item, sub);
  }
}

}  // namespace

CBookDirTree::CBookDirTree(QWidget* parent) : CQvTreeCtrl(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // The root item has no parent and so keeps its own picture when it opens or closes.
    if (item->parent()) item->setIcon(0, qvui::ProgramIcon(kOpenFolderIcon));
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (item->parent()) item->setIcon(0, qvui::ProgramIcon(kFolderIcon));
  });
}

void CBookDirTree::Refresh() {
  CWaitBox wait;
  Fill();
}

void CBookDirTree::Fill() {
  // clear() deletes the items, so the open folders are remembered by their text. Only children of
  // the root are noted; a deeper folder opens again only if it lies above the restored selection.
  std::vector<QString> expanded;
  if (QTreeWidgetItem* root = topLevelItem(0))
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->isExpanded()) expanded.push_back(root->child(i)->text(0));
  std::vector<std::string> selection = selection_;

  clear();
  auto* root = new QTreeWidgetItem(this, QStringList{Q(root_)});
  root->setIcon(0, qvui::ProgramIcon(kRootIcon));
  BookFolder tree;
  // With an empty root path, or when FillBookFolder returns false, the root item stands alone.
  if (!root_.empty() && FillBookFolder(root_, extension_, tree)) AddFolder(root, tree);
  root->setExpanded(true);
  // Labels are compared without regard to case, so a folder whose name changed only in case stays
  // open.
  for (int i = 0; i < root->childCount(); ++i)
    for (const QString& label : expanded)
      if (root->child(i)->text(0).compare(label, Qt::CaseInsensitive) == 0) root->child(i)->setExpanded(true);

  // Select the remembered item again, only when the whole chain still exists.
  if (!selection.empty() && EqualsNoCase(selection.front(), root_)) {
    // Goes down one label per level. For a root "D:\data" with the labels {"D:\data", "A", "2023
    // 年"}, i = 1 finds A under the root and i = 2 finds the year under A. A label with no match
    // leaves item null, which ends the loop, and nothing is selected.
    QTreeWidgetItem* item = root;
    for (std::size_t i = 1; i < selection.size() && item; ++i) {
      QTreeWidgetItem* next = nullptr;
      for (int c = 0; c < item->childCount() && !next; ++c)
        if (item->child(c)->text(0).compare(Q(selection[i]), Qt::CaseInsensitive) == 0) next = item->child(c);
      item = next;
    }
    if (item) {
      // Opens every folder above the item, so that it can be seen.
      for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
      setCurrentItem(item);
    }
  }
}

std::vector<std::string> CBookDirTree::SelectionLabels() const {
  // The walk goes upwards from the current item, so each label is put in front to get root-first
  // order. Without a current item the list is empty.
  std::vector<std::string> labels;
  for (QTreeWidgetItem* item = currentItem(); item; item = item->parent())
    labels.insert(labels.begin(), item->text(0).toStdString());
  return labels;
}

std::string CBookDirTree::GetSelectedPath() const {
  std::vector<std::string> labels = SelectionLabels();
  // The root label alone is never read as a year, even if it looks like one. For a year item the
  // last label is dropped, the remaining labels give the folder, and FindYearFile looks for that
  // year's file in it.
  std::string year = labels.size() > 1 ? YearOfLabel(labels.back()) : std::string();
  if (year.empty()) return PathOfTreeLabels(labels, extension_);
  labels.pop_back();
  return FindYearFile(PathOfTreeLabels(labels, extension_), year, extension_);
}

std::string CBookDirTree::GetSelectedYearPath() const {
  const std::vector<std::string> labels = SelectionLabels();
  if (labels.size() < 2 || YearOfLabel(labels.back()).empty()) return {};
  return GetSelectedPath();
}

bool CBookDirTree::GetSelectedFile(std::string& path) const {
  // The caller's path is overwritten in either case, so it can hold a folder's path when the
  // result is false.
  path = GetSelectedPath();
  // With an error code is_regular_file returns false on a failed query instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void CBookDirTree::CustomizeContextMenu(QMenu* menu) {
  // The cut entry marks the place for the new entries, so it has to be found and used before the
  // loop below removes it. If the menu has no cut entry, before stays null and Qt appends them at
  // the end.
  QAction* before = nullptr;
  for (QAction* a : menu->actions())
    if (a->data().toInt() == qvlist::kCmdCut) before = a;
  auto* refresh = new QAction(qs("刷新"), menu);
  refresh->setData(kCmdRefresh);
  auto* search = new QAction(qs("搜索 ...\tCtrl+F"), menu);
  search->setData(kCmdSearch);
  menu->insertActions(before, {refresh, search});
  // actions() returns a copy of the list, so entries can be removed from the menu during the loop.
  for (QAction* a : menu->actions()) {
    int id = a->data().toInt();
    if (id == qvlist::kCmdCut || id == qvlist::kCmdCopy || id == qvlist::kCmdPaste || id == qvlist::kCmdModify)
      menu->removeAction(a);
  }
}

bool CBookDirTree::IsCommandAllowed(int commandId) {
  // In a window that is not a dialog every command is refused.
  if (!qobject_cast<QDialog*>(window())) return false;
  std::string file;
  switch (commandId) {
    case qvlist::kCmdOpen:
    case qvlist::kCmdDelete: return GetSelectedFile(file);
    case qvlist::kCmdCopy:
    case qvlist::kCmdCut:
    case qvlist::kCmdPaste: return false;
    default: return true;
  }
}

bool CBookDirTree::OnCommand(int commandId) {
  if (commandId == kCmdRefresh) {
    // The labels must be taken before Refresh, because Fill deletes the items they are read from.
    selection_ = SelectionLabels();
    Refresh();
    setFocus();
    return true;
  }
  if (commandId == kCmdSearch) {
    if (onSearch) onSearch();
    return true;
  }
  return CQvTreeCtrl::OnCommand(commandId);
}

void CBookDirTree::OnNew() {
  // Calling an empty std::function throws, so a callback the owner has not set is skipped.
  if (onNew) onNew();
}

void CBookDirTree::OnDelete() {
  if (onDelete) onDelete();
}

void CBookDirTree::keyPressEvent(QKeyEvent* e) {
  // The find shortcut follows the same check and handler as the menu entry, and the base class
  // does not see the key then.
  if (e->matches(QKeySequence::Find) && IsCommandAllowed(kCmdSearch)) {
    OnCommand(kCmdSearch);
    return;
  }
  CQvTreeCtrl::keyPressEvent(e);
}
