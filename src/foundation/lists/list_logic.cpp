/*
 * Works out selection, clipboard, find and click behaviour on top of a ListRows object, which
 * holds the cells and the selection itself. Nothing about the selection is cached here, so each
 * helper asks the rows again. The find dialog and type-ahead share one search state (text, column,
 * last found row and match mode), and both end in FindNext, which moves the selection to the
 * match. A Ctrl-click spans several calls, with a snapshot of the selected rows kept between them.
 */
#include "foundation/lists/list_logic.h"

#include <algorithm>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/pinyin_initials.h"

namespace qvlist {

ListLogic::ListLogic(ListRows& rows, Kind kind)
    : rows_(rows), kind_(kind), pinyinMatch_(kind == Kind::Control), searchColumn_(kind == Kind::Control ? 1 : 0) {}

void ListLogic::Init(int clipboardFormat, const std::string& databaseName) {
  clipboardFormat_ = clipboardFormat;
  databaseName_ = databaseName;
}

std::vector<int> ListLogic::SelectedRows() const {
  std::vector<int> rows;
  for (int r = 0, n = rows_.RowCount(); r < n; ++r)
    if (rows_.IsRowSelected(r)) rows.push_back(r);
  return rows;
}

int ListLogic::FirstSelected() const {
  for (int r = 0, n = rows_.RowCount(); r < n; ++r)
    if (rows_.IsRowSelected(r)) return r;
  return -1;
}

int ListLogic::SelectedCount() const { return static_cast<int>(SelectedRows().size()); }

std::vector<std::string> ListLogic::SelectedTexts() const {
  std::vector<std::string> texts;
  for (int r : SelectedRows()) texts.push_back(rows_.CellText(r, 0));
  return texts;
}

void ListLogic::SelectAll() {
  for (int r = 0, n = rows_.RowCount(); r < n; ++r) rows_.SetRowSelected(r, true);
}

void ListLogic::InvertSelection() {
  for (int r = 0, n = rows_.RowCount(); r < n; ++r) rows_.SetRowSelected(r, !rows_.IsRowSelected(r));
}

void ListLogic::DeselectAll() {
  for (int r = 0, n = rows_.RowCount(); r < n; ++r)
    if (rows_.IsRowSelected(r)) rows_.SetRowSelected(r, false);
}

void ListLogic::SelectRow(int row) {
  if (row < 0 || row >= rows_.RowCount()) return;
  rows_.ScrollToRow(row);
  rows_.SetRowSelected(row, true);
}

int ListLogic::SelectItemByText(const std::string& text, bool nearest) {
  const int n = rows_.RowCount();
  if (n == 0) return -1;
  for (int r = 0; r < n; ++r) {
    const std::string cell = rows_.CellText(r, 0);
    // Nearest relies on rows sorted in GBK order: with rows 101 and 103, looking for 102 selects
    // 103, and looking for 104 falls through to the last row.
    if (nearest ? gbk::Compare(cell, text) >= 0 : cell == text) {
      SelectRow(r);
      return r;
    }
  }
  if (!nearest) return -1;
  SelectRow(n - 1);
  return n - 1;
}

int ListLogic::SelectItemsByTexts(const std::vector<std::string>& texts) {
  std::vector<std::string> left = texts;
  int found = 0;
  for (int r = 0, n = rows_.RowCount(); r < n && !left.empty(); ++r) {
    auto it = std::find(left.begin(), left.end(), rows_.CellText(r, 0));
    if (it == left.end()) continue;
    // Using up the matched text means that a text given once selects only the first of two equal
    // rows, and the loop can stop early when no texts are left.
    left.erase(it);
    SelectRow(r);
    ++found;
  }
  return found;
}

void ListLogic::CopyItemsToClipboard(bool cut, const std::vector<std::string>& items) {
  PutClipboardItems(clipboardFormat_, cut, databaseName_, items);
}

int ListLogic::ReadClipboard(std::vector<std::string>& items, bool& cut) {
  std::string source;
  if (!TakeClipboardItems(clipboardFormat_, items, cut, source)) return 0;
  // The source name is replaced only after a successful read, so a failed one leaves the earlier
  // name in place.
  sourceDatabaseName_ = source;
  return static_cast<int>(items.size());
}

bool ListLogic::BuiltInRule(int commandId, bool hasPrintKey) const {
  const int rows = rows_.RowCount();
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify:
    case kCmdDelete:
    case kCmdCopy:
    case kCmdCut:
      return FirstSelected() >= 0;
    case kCmdForward:
      return SelectedCount() == 1;
    case kCmdInvertSelection:
    case kCmdSelectAll:
      return rows > 0 && rows_.AllowsMultipleSelection();
    case kCmdPageSetup:
    case kCmdPrint:
      return hasPrintKey;
    case kCmdPaste:
      // Only the presence of the format is tested, so paste can be enabled and ReadClipboard still
      // return 0 for a text that doesn't parse.
      return ClipboardHoldsFormat(clipboardFormat_);
    case kCmdFind:
      return rows > 0;
    case kCmdFindNext:
      return !searchText_.empty() && rows > 0;
    default:
      return true;
  }
}

int ListLogic::BeginFind(int columnUnderMenu) {
  // A find from the dialog compares the cell text itself; TypeAhead turns pinyin matching back on.
  pinyinMatch_ = false;
  if (kind_ == Kind::Control) searchText_.clear();
  if (contextMenu_ && columnUnderMenu >= 0) searchColumn_ = columnUnderMenu;
  // Without a selection this gives 0, so the search begins at row 1 and reaches row 0 last.
  lastFoundRow_ = std::max(FirstSelected(), 0);
  return searchColumn_;
}

void ListLogic::FindText(const std::string& text) {
  searchText_ = text;
  FindNext();
}

bool ListLogic::FindNext() {
  const int n = rows_.RowCount();
  if (n == 0) return false;
  // With 5 rows and row 3 found last, the order is 4, 0, 1, 2, 3: the last found row is tried at
  // the end, so a sole match is found again. The remainder also keeps the start in range when the
  // list has shrunk since.
  const int start = (lastFoundRow_ + 1) % n;
  for (int i = 0; i < n; ++i) {
    const int row = (start + i) % n;
    std::string text = rows_.CellText(row, searchColumn_);
    if (pinyinMatch_) text = GetPinyinInitials(text);
    if (text.find(searchText_) == std::string::npos) continue;
    lastFoundRow_ = row;
    DeselectAll();
    SelectRow(row);
    return true;
  }
  ShowMessage(NotFoundMessage(searchText_), MessageIcon::None);
  return false;
}

bool ListLogic::TypeAhead(char32_t ch) {
  const bool letter = (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
  if (!letter) {
    searchText_.clear();
    return false;
  }
  // Text left from the find dialog must not become the beginning of the typed initials, so the
  // first letter after a dialog search starts afresh.
  if (!pinyinMatch_) searchText_.clear();
  pinyinMatch_ = true;
  searchText_ += static_cast<char>(ch >= U'a' ? ch - U'a' + U'A' : ch);
  FindNext();
  return true;
}

void ListLogic::BeginClick(bool ctrl) {
  ctrlClickSnapshot_.clear();
  if (!ctrl) return;
  ctrlClickSnapshot_ = ",";
  // Rows 2 and 5 give ",2,5,". The commas on both sides keep row 1 from matching inside 12.
  for (int r : SelectedRows()) ctrlClickSnapshot_ += std::to_string(r) + ",";
}

void ListLogic::ClickedRow(int row, bool ctrl) {
  // A row that is no longer selected needs no further change, so only one still selected is
  // compared with the snapshot.
  if (!ctrl || row < 0 || row >= rows_.RowCount() || !rows_.IsRowSelected(row)) return;
  if (ctrlClickSnapshot_.find("," + std::to_string(row) + ",") != std::string::npos)
    rows_.SetRowSelected(row, false);
}

int ListLogic::ColumnAtOffset(const std::vector<int>& widths, int offset) {
  int right = 0;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    right += widths[c];
    // With widths 50 and 80, offset 49 lies in column 0 and offset 50 already in column 1.
    if (right > offset) return static_cast<int>(c);
  }
  return 0;
}

std::string NotFoundMessage(const std::string& searchText) {
  return "没有查找到含 “" + searchText + "”的项！";
}

}  // namespace qvlist
