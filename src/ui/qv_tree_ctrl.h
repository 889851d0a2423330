#pragma once
// The tree control of the framework: the tree counterpart of the list control. Every
// module tree gets the same commands (new, open, modify, delete, copy, cut, paste), the
// same shortcuts, a right-click menu, a private clipboard text that names the copied item
// by its path, the calculator on F12, icons from ids, and check boxes whose state is
// carried down to the whole subtree (ancestors are left alone). Derived trees supply the
// icons, the clipboard format, the tree's name, the command rules and the actions.

#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "foundation/lists/tree_logic.h"

class QMenu;

class CQvTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CQvTreeCtrl(QWidget* parent = nullptr);

  qvlist::TreeLogic& Logic() { return logic_; }

  virtual void OnCalculator();
  // Once after the owner has made the tree: clipboard format, tree name, icons.
  virtual void Init();
  virtual void LoadIcons();
  virtual int GetClipboardFormat() { return qvlist::kDefaultListClipboardFormat; }
  virtual std::string GetTreeName() { return std::string(); }
  virtual void GetIconIds(std::vector<int>& normalIds, std::vector<int>& selectedIds) {
    normalIds.clear();
    selectedIds.clear();
  }
  virtual void CustomizeContextMenu(QMenu* menu) { (void)menu; }
  virtual bool IsCommandEnabled(int commandId);
  virtual bool IsCommandAllowed(int commandId) {
    (void)commandId;
    return true;
  }
  // The texts of the item (the caret item when null) and its ancestors, root first.
  virtual int GetItemPath(std::vector<std::string>& texts, QTreeWidgetItem* item = nullptr);
  // The caret item's text; false and empty when there is none.
  virtual bool GetSelectedText(std::string& text);
  virtual void CopyToClipboard(bool cut);
  virtual bool ReadClipboard(std::vector<std::string>& texts, bool& cut);
  // The user checked or unchecked the item: the base carries the state down its subtree.
  virtual void OnItemCheck(QTreeWidgetItem* item, bool checked);
  // Every descendant gets the state, children in order, each child's subtree first.
  virtual void SetSubtreeCheck(QTreeWidgetItem* item, bool checked);
  virtual void OnDelete() {}
  virtual void OnNew() {}
  virtual void OnModify() {}
  virtual void OnOpen() {}
  virtual void Copy() { CopyToClipboard(false); }
  virtual void Cut() { CopyToClipboard(true); }
  virtual void Paste() {}
  // Runs a command of the tree; false for an id it does not handle.
  virtual bool OnCommand(int commandId);

  const std::vector<QIcon>& NormalIcons() const { return normalIcons_; }
  const std::vector<QIcon>& SelectedIcons() const { return selectedIcons_; }
  // Makes the item checkable, unchecked.
  void SetCheckable(QTreeWidgetItem* item);
  // The right-click menu as it would be shown now (caller owns it).
  QMenu* CreateContextMenu();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void OnItemChanged(QTreeWidgetItem* item, int column);

  qvlist::TreeLogic logic_;
  std::vector<QIcon> normalIcons_;
  std::vector<QIcon> selectedIcons_;
  bool carrying_ = false;
};
