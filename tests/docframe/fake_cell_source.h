/*
 * Plays the module behind a GridEditor, with its cells in plain vectors that a test fills and
 * reads directly. Cells finds the row for a region, and reading or writing text at a position
 * outside the table has no effect. The body vector and bodyRows are separate: AppendRows changes
 * only the vector, while AppendRowIfFilled raises both. Answers to dialogs and keys are set in
 * public members beforehand, and log, asked and appendChecks keep what the editor called.
 * EditorFixture joins a source and its editor.
 */
#pragma once
// A grid cell source over a table of texts for the editing controller's tests: body
// cells with a type per column, HEAD and FOOT rows of cells, read-only cells, a
// clipboard, scripted dialogs and a log of the hooks in their calling order.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docframe/grid_editor.h"

class FakeCellSource : public docframe::GridCellSource {
 public:
  using RegionName = docframe::RegionName;

  /// rows x cols of empty STRING cells of width 20.
  FakeCellSource(int rows, int cols) {
    body.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    types.assign(static_cast<std::size_t>(cols), "STRING");
    // The width on screen, separate from the text limit of 20 that GetCellInfo reports.
    widths.assign(static_cast<std::size_t>(cols), 10);
    bodyRows = rows;
  }

  // Throws for a position outside the body, so a mistaken test stops at once instead of reading an
  // empty text.
  std::string& Cell(int row, int col) { return body.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)); }

  void GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) override {
    info = {};
    info.maxLength = 20;
    auto* cells = Cells(region, row);
    // The type comes from the column alone, so a body row that does not exist still reports it. A
    // type containing NUMBER lowers the limit to 10 and sets two decimals.
    if (region == RegionName::TEXT && col >= 0 && col < static_cast<int>(types.size())) {
      info.type = types[static_cast<std::size_t>(col)];
      if (info.type.find("NUMBER") != std::string::npos) {
        info.maxLength = 10;
        info.decimals = 2;
      }
    }
    if (cells && col >= 0 && col < static_cast<int>(cells->size())) info.text = (*cells)[static_cast<std::size_t>(col)];
  }
  // The read-only set applies to body cells; cells of other regions can be edited regardless of
  // it.
  bool CanEditCell(int row, int col, RegionName region) override {
    return region != RegionName::TEXT || !readOnly.count({row, col});
  }
  void SetCellText(int row, int col, RegionName region, const std::string& text) override {
    auto* cells = Cells(region, row);
    if (cells && col >= 0 && col < static_cast<int>(cells->size())) (*cells)[static_cast<std::size_t>(col)] = text;
  }
  // Stores no text itself; SetCellText does that. The callback runs after the log entry and may
  // fill other cells.
  void OnCellCommitted(const std::string& text, int row, int col, RegionName region) override {
    log.push_back("commit " + Name(row, col, region) + " " + text);
    if (onCommit) onCommit(row, col, text);
  }
  void OnEnterCell(int row, int col, RegionName region) override { log.push_back("enter " + Name(row, col, region)); }
  void OnLeaveCell(int row, int col, RegionName region) override { log.push_back("leave " + Name(row, col, region)); }
  bool CanAddRows() override { return canAddRows; }
  void AppendRows(int count) override {
    const std::size_t cols = types.size();
    if (count > 0) {
      for (int i = 0; i < count; ++i) body.emplace_back(cols);
      return;
    }
    // Removes at most the rows there are: a count of -3 on two rows empties the body, and the next
    // line puts one blank row back. A count of 0 removes nothing.
    body.resize(body.size() - std::min<std::size_t>(static_cast<std::size_t>(-count), body.size()));
    if (body.empty()) body.emplace_back(cols);
  }
  // Needs count rows after last, appended beforehand, and checks nothing. With at 1, last 3 and
  // count 2, rows 4 and 5 move to 1 and 2, and the old rows 1 to 3 become 3 to 5.
  void InsertRows(int at, int last, int count) override {
    // The count blank rows after last move to at.
    std::vector<std::vector<std::string>> moved(body.begin() + last + 1, body.begin() + last + 1 + count);
    // The rows were copied first, because erasing destroys them.
    body.erase(body.begin() + last + 1, body.begin() + last + 1 + count);
    body.insert(body.begin() + at, moved.begin(), moved.end());
  }
  void AppendRowIfFilled() override {
    ++appendChecks;
    for (const std::string& text : body.back())
      if (!text.empty()) {
        AppendRows(1);
        ++bodyRows;
        // Leaves at once: the append may have moved the rows in memory, and the loop still refers
        // to the old last row.
        return;
      }
  }
  bool HandleEnterKey() override {
    log.push_back("module Enter");
    return handleEnter;
  }

  int BodyRows() const override { return bodyRows; }
  void SetBodyRows(int rows) override { bodyRows = rows; }
  int Columns() const override { return static_cast<int>(types.size()); }
  int RegionRows(RegionName region) const override {
    return static_cast<int>(region == RegionName::HEAD ? head.size() : region == RegionName::FOOT ? foot.size() : 0);
  }
  int CellCount(int row, RegionName region) const override {
    if (region == RegionName::TEXT) return Columns();
    const auto& rows = region == RegionName::HEAD ? head : foot;
    return row >= 0 && row < static_cast<int>(rows.size()) ? static_cast<int>(rows[static_cast<std::size_t>(row)].size()) : 0;
  }
  int RowsPerPage() override { return rowsPerPage; }
  int ScrollTop() const override { return scrollTop; }
  // The last page stays full: 25 rows at 10 per page allow a top of 0 to 15, so 30 becomes 15. The
  // inner max keeps the upper bound from going below 0 when the rows fit on one page, as clamp
  // requires.
  void ScrollTo(int firstRow) override { scrollTop = std::clamp(firstRow, 0, std::max(0, bodyRows - rowsPerPage)); }
  void ScrollSizesChanged(bool) override {}
  int ColumnWidth(int col) const override { return widths.at(static_cast<std::size_t>(col)); }
  void SetColumnWidth(int col, int width) override { widths.at(static_cast<std::size_t>(col)) = width; }
  int BodyCharWidth() override { return 10; }
  int ScreenRowSpacing() override { return spacing; }
  void SetScreenRowSpacing(int pixels) override { spacing = pixels; }
  qvdraw::Rect LineDragBounds() override { return {0, 0, 1000, 1000}; }
  // The return value says whether the source took the command over; copied is set only in that
  // case.
  bool CopyThroughSource(bool& copied) override {
    if (!ownCopy) return false;
    log.push_back("own copy");
    copied = ownCopyResult;
    return true;
  }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  // Records the question even when it is refused. Without a findAnswer the dialog counts as
  // cancelled; otherwise the callback acts on the editor before this returns, so the editor
  // pointer must be set.
  bool AskFind(bool findOnly) override {
    asked.push_back(findOnly);
    if (!findAnswer) return false;
    findAnswer(*editor);
    return true;
  }
  std::optional<std::string> RunCalculator(bool writeBack, const std::string& expression) override {
    calculatorWriteBack = writeBack;
    calculatorExpression = expression;
    return calculatorResult;
  }

  std::vector<std::vector<std::string>> body;
  std::vector<std::string> types;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> head;
  std::vector<std::vector<std::string>> foot;
  std::set<std::pair<int, int>> readOnly;
  std::vector<std::string> log;
  std::string clipboard;
  bool ownCopy = false;  // the copy command is the source's (CopyThroughSource)
  bool ownCopyResult = false;
  int bodyRows = 1;
  int rowsPerPage = 10;
  int scrollTop = 0;
  int spacing = 10;
  int appendChecks = 0;
  bool canAddRows = true;
  bool handleEnter = false;
  // Not owned; EditorFixture sets it to its own editor.
  docframe::GridEditor* editor = nullptr;
  std::function<void(docframe::GridEditor&)> findAnswer;
  // What the module does with a committed body text (fill another cell, as a code
  // entered proposes the cell beside it).
  std::function<void(int row, int col, const std::string& text)> onCommit;
  std::vector<bool> asked;
  std::optional<std::string> calculatorResult;
  bool calculatorWriteBack = false;
  std::string calculatorExpression;

 private:
  std::vector<std::string>* Cells(RegionName region, int row) {
    auto& rows = region == RegionName::TEXT ? body : region == RegionName::HEAD ? head : foot;
    // A region other than these three has picked foot in the line above, so it must be refused
    // before the row is looked up. The pointer returned holds only until the rows change.
    if (region != RegionName::TEXT && region != RegionName::HEAD && region != RegionName::FOOT) return nullptr;
    return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)] : nullptr;
  }
  static std::string Name(int row, int col, RegionName region) {
    return std::string(docframe::ToText(region)) + "(" + std::to_string(row) + "," + std::to_string(col) + ")";
  }
};

/// An editor over a fake source, editable, at TEXT (0, 0).
struct EditorFixture {
  EditorFixture(int rows, int cols) : cells(rows, cols), editor(cells) {
    cells.editor = &editor;
    editor.State().editable = true;
    // Follows the change to editable, so the edit cell is synchronised with the state a test
    // starts from.
    editor.SyncEditCell();
  }
  // Declared before the editor, which is built on it and is destroyed first.
  FakeCellSource cells;
  docframe::GridEditor editor;
};
