#pragma once
// The behaviour of the framework's lists without their window: selection helpers, the
// private clipboard, the enable rules of the shared commands, find and find next,
// type-ahead on pinyin initials and Ctrl-click deselection. The list control and the
// list view are thin widgets over it.

#include <string>
#include <vector>

#include "foundation/lists/list_commands.h"
#include "foundation/lists/list_rows.h"

namespace qvlist {

class ListLogic {
 public:
  // The list control searches the second column at first and matches typed letters
  // against pinyin initials; the list view searches the first column, has no type-ahead
  // and keeps its search text when the find dialog is cancelled.
  enum class Kind { Control, View };

  explicit ListLogic(ListRows& rows, Kind kind = Kind::Control);

  Kind GetKind() const { return kind_; }
  ListRows& Rows() const { return rows_; }

  // Takes the list's clipboard format and the full file name of its database (empty when
  // the list shows no database rows).
  void Init(int clipboardFormat, const std::string& databaseName);
  int ClipboardFormat() const { return clipboardFormat_; }
  const std::string& DatabaseName() const { return databaseName_; }
  // The database named by the clipboard text of the last successful read.
  const std::string& SourceDatabaseName() const { return sourceDatabaseName_; }

  // Selection.
  std::vector<int> SelectedRows() const;
  int FirstSelected() const;  // -1 when none
  int SelectedCount() const;
  // First-column texts of the selected rows, in row order.
  std::vector<std::string> SelectedTexts() const;
  void SelectAll();
  void InvertSelection();
  void DeselectAll();
  // Scrolls the row into view and gives it selection and focus; other rows keep theirs.
  void SelectRow(int row);
  // The first row whose first-column text equals the text, or with nearest the first
  // whose text is not less than it in GBK byte order, else the last row. -1 when none.
  int SelectItemByText(const std::string& text, bool nearest);
  // Selects every row whose first-column text is one of the texts, each text used once.
  int SelectItemsByTexts(const std::vector<std::string>& texts);

  // Private clipboard.
  // Puts the selected first-column texts on the clipboard; nothing without a selection.
  void CopyToClipboard(bool cut) { CopyItemsToClipboard(cut, SelectedTexts()); }
  // Puts the items on the clipboard under this list's database name; nothing without items.
  void CopyItemsToClipboard(bool cut, const std::vector<std::string>& items);
  // The items on the clipboard, with the cut flag; 0 when there are none. Cut items are
  // taken off the clipboard.
  int ReadClipboard(std::vector<std::string>& items, bool& cut);

  // The built-in enable rule of a command (true for commands without one). The widgets
  // then ask the derived list's own veto.
  bool BuiltInRule(int commandId, bool hasPrintKey) const;

  // Right-click menu and keys: the menu remembers that the next find was chosen from it.
  void OnContextMenu() { contextMenu_ = true; }
  void OnKeyDown() { contextMenu_ = false; }
  bool FromContextMenu() const { return contextMenu_; }

  // Find: prepares the search (column under the menu point when find came from the
  // right-click menu, -1 otherwise) and returns the column the find dialog searches.
  int BeginFind(int columnUnderMenu);
  // The find dialog ended with OK: searches for the text from the row after the last found.
  void FindText(const std::string& text);
  // Searches the next row containing the search text, wrapping round; shows
  // "没有查找到含 “…”的项！" when no row does. True when a row was found.
  bool FindNext();
  // A typed character of the list control: letters extend the pinyin-initials search text
  // and search on, any other character empties it. True when the character searched.
  bool TypeAhead(char32_t ch);

  const std::string& SearchText() const { return searchText_; }
  int SearchColumn() const { return searchColumn_; }
  int LastFoundRow() const { return lastFoundRow_; }
  bool PinyinMatch() const { return pinyinMatch_; }

  // Ctrl-click deselection: a Ctrl-click on a row that was selected before the click
  // deselects it. Call BeginClick when the button goes down, ClickedRow from the click
  // notification and EndClick after the control's own handling.
  void BeginClick(bool ctrl);
  void ClickedRow(int row, bool ctrl);
  void EndClick() { ctrlClickSnapshot_.clear(); }

  // The column at a horizontal offset from the left edge of the first column: the first
  // column whose right edge lies beyond it; 0 when right of all columns.
  static int ColumnAtOffset(const std::vector<int>& widths, int offset);

 private:
  ListRows& rows_;
  Kind kind_;
  int clipboardFormat_ = kDefaultListClipboardFormat;
  std::string databaseName_;
  std::string sourceDatabaseName_;
  bool pinyinMatch_;
  std::string searchText_;
  int searchColumn_;
  int lastFoundRow_ = 0;
  bool contextMenu_ = false;
  std::string ctrlClickSnapshot_;
};

// The message of a search without a match.
std::string NotFoundMessage(const std::string& searchText);

}  // namespace qvlist
