#pragma once
// The list control of the framework, used inside dialogs for every list of codes,
// accounts, operators, templates and the like. On top of the platform list it offers
// large and small icons, check boxes, multi-selection with Ctrl-click deselection, a fixed
// right-click menu, keyboard shortcuts, type-ahead on the pinyin initials of a column,
// find and find next, a private clipboard through which lists copy, cut and paste their
// items (also between two year data files), printing, and the shared commands new, open,
// modify and delete. The list knows nothing of its data: a derived list supplies the data
// operations through the virtual operations below, whose defaults do nothing.
//
// The behaviour lives in qvlist::ListLogic; this widget moves events and rows to it.

#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "foundation/lists/list_logic.h"
#include "foundation/lists/list_print.h"
#include "ui/window_command_target.h"

class QMenu;

class CQvListCtrl : public QTreeWidget, protected qvlist::ListRows, public CWindowCommandTarget {
  Q_OBJECT
 public:
  explicit CQvListCtrl(QWidget* parent = nullptr);

  qvlist::ListLogic& Logic() { return logic_; }
  const qvlist::ListLogic& Logic() const { return logic_; }
  qvlist::ListRows& RowsView() { return *this; }

  // --- What a derived list supplies -------------------------------------------------
  // First-column texts of the selected rows, in row order.
  virtual int GetSelectedTexts(std::vector<std::string>& texts);
  virtual void CopyToClipboard(bool cut);
  virtual int ReadClipboard(std::vector<std::string>& items, bool& cut);
  virtual void CustomizeContextMenu(QMenu* menu) { (void)menu; }
  // The derived list's own veto, asked last by IsCommandEnabled.
  virtual bool IsCommandAllowed(int commandId) {
    (void)commandId;
    return true;
  }
  virtual bool IsCommandEnabled(int commandId);
  virtual int GetClipboardFormat() { return qvlist::kDefaultListClipboardFormat; }
  // The full file name of the database whose rows the list shows; without it the list
  // cannot print and its copied items can never be pasted.
  virtual std::string GetDatabaseName() { return std::string(); }
  // 0 left, 1 right, 2 centre.
  virtual int GetColumnFormat(int column) {
    (void)column;
    return 0;
  }
  // Icon ids of the list's images, in image-index order.
  virtual void GetIconIds(std::vector<int>& ids) { ids.clear(); }
  // The picture of one of those ids (a list whose rows carry a state may show its own
  // picture for a number that means something else elsewhere). Base: ProgramIcon.
  virtual QIcon IconOf(int id);
  // The key and title under which the list's print settings are kept.
  virtual bool GetPrintKey(qvlist::ListPrintKey& key) {
    (void)key;
    return false;
  }
  virtual void OnNew() {}
  virtual void OnOpen() {}
  virtual void OnModify() {}
  virtual void OnDelete() {}
  virtual void Cut() { CopyToClipboard(true); }
  virtual void Copy() { CopyToClipboard(false); }
  virtual void Paste() {}
  virtual void SelectAll() { logic_.SelectAll(); }
  virtual void InvertSelection() { logic_.InvertSelection(); }
  virtual void GoBack() {}
  virtual void GoForward() {}
  virtual void Print();
  virtual void PageSetup();
  virtual void PrintSetup();
  // Runs a command of the list (menus, keys, the owner's buttons). False for an id the
  // list does not handle. Derived lists take their own ids first.
  virtual bool OnCommand(int commandId);

  // --- Set-up and rows --------------------------------------------------------------
  // Once after the owner has made the list, before rows are added.
  void Init();
  void LoadIcons();
  void InsertColumns(const std::vector<int>& widths, const std::vector<std::string>& headings);
  // A row at the end: the first text, unchecked, with the image when imageIndex >= 0;
  // the other texts fill the further columns. Nothing for an empty text array.
  void AppendRow(const std::vector<std::string>& texts, int imageIndex = -1);
  void SetCheck(int row, bool checked);
  bool GetCheck(int row) const;
  int GetFirstSelected() const { return logic_.FirstSelected(); }
  int SelectItemByText(const std::string& text, bool nearest) { return logic_.SelectItemByText(text, nearest); }
  int SelectItemsByTexts(const std::vector<std::string>& texts) { return logic_.SelectItemsByTexts(texts); }
  void FindNext() { logic_.FindNext(); }
  virtual bool ResolvePrintKey(qvlist::ListPrintKey& key);
  bool HasPrintKey();

  // One selected row at most (the single-selection style).
  void SetSingleSelection(bool single);
  // Check boxes in front of the rows.
  void SetCheckBoxes(bool on);
  // View modes 43008 to 43011.
  void SetViewMode(int commandId);
  int ViewMode() const { return viewMode_; }
  std::vector<int> ColumnWidths() const;

  // The right-click menu as it would be shown now (caller owns it).
  virtual QMenu* CreateContextMenu();
  // Shows that menu at a point of the screen and runs the command chosen (a failure ends
  // with its message): the right click, and windows that offer the list's menu elsewhere.
  void PopUpMenu(const QPoint& globalPos);
  // Opens the find dialog as the find command does.
  void OnFind();

  // Inside a document window the window's keys whose commands the list's menu offers
  // (delete, select all, find, ...) act on the list while it has the focus.
  [[nodiscard]] bool TakesWindowCommand(int commandId) override;
  void RunWindowCommand(int commandId) override;

 protected:
  explicit CQvListCtrl(qvlist::ListLogic::Kind kind, QWidget* parent);

  // Enter and double click.
  virtual void OnActivate(bool doubleClick);
  // The print request of this list for the key.
  qvlist::ListPrintRequest PrintRequest(const qvlist::ListPrintKey& key);

  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyboardSearch(const QString& search) override;

  // qvlist::ListRows
  int RowCount() const override { return topLevelItemCount(); }
  std::string CellText(int row, int column) const override;
  bool IsRowSelected(int row) const override;
  void SetRowSelected(int row, bool selected) override;
  void ScrollToRow(int row) override;
  bool AllowsMultipleSelection() const override;

  // Runs a key's command when the list enables it; true when the key was a command key.
  bool RunKeyCommand(QKeyEvent* e, int commandId);

 private:
  void Setup();

  qvlist::ListLogic logic_;
  std::vector<QIcon> icons_;
  int viewMode_;
  bool checkBoxes_ = false;
  QPoint menuPoint_;
};

// The indexes of the selected rows, in row order.
void GetSelectedListItems(const CQvListCtrl& list, std::vector<int>& rows);

// Command id carried by the actions of the lists' menus.
int MenuCommandId(const class QAction* action);
