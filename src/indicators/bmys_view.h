#pragma once
// The grid view of the department budget table. In a unit's table: account codes typed
// with their group digit rule or picked, item texts, amounts with the formula columns
// recomputed row by row, totals of data rows only in a summed table. In the catalogue:
// the relation check of the selected cells, the deletion of the marked tables' data, the
// import of units' department-budget files and, outside the department-budget program,
// the making of a unit's year file that holds the office's structure.

#include <string>

#include "docframe/module_api.h"

class CBmYsDoc;

class CBmYsView : public CForthView {
 public:
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdCheckRelations = 44417;
  static constexpr int kCmdDeleteData = 44418;
  static constexpr int kCmdDelete = 43007;
  static constexpr int kCmdImport = 44420;
  static constexpr int kCmdMakeUnitFile = 44425;
  static constexpr int kCmdPick = 43201;
  static constexpr int kCmdCut = 57635;

  [[nodiscard]] CBmYsDoc* GetBmYsDocument() const;

  /// A table gets one totals row; a check message of the document is shown once (the
  /// view then counts as changed).
  void InitLayout() override;
  /// Never in a read-only document, only body cells, never the account name, and a
  /// value column only when the first part of its formula is empty.
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  /// "单位" and "时间".
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool HandleEnterKey() override;
  void PickCellValue() override;
  void AccumulateTotals(int row, std::vector<double>& sums) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  /// An editable table's 刷新 sums the rows on the screen and reads nothing: false there;
  /// the catalogue and read-only tables read their rows again.
  [[nodiscard]] bool ReloadReadsStoredRows() const override;
  /// A code cell that failed its lookup is drawn blue.
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;

  /// The group-digit rule on the typed text, the row's full code stored and looked up:
  /// a lowest-level account shows its name, anything else beeps and marks the cell.
  void CommitAccountCode(const std::string& text, int row, int col);
  /// After an edit of an editable cell: the row's formulas; the totals repainted on a change.
  void RecomputeEditedRow(int row, int col, docframe::RegionName region);
  void OnRefresh();
  /// Catalogue only: "√" or "×" into each selected table cell.
  void OnCheckRelations();
  /// Table: the grid's delete. Catalogue: the marked tables' data of the selected units.
  void OnDeleteData();
  void OnImportUnitData();
  /// The dialog that makes a unit's year file, proposing the unit of the current row.
  void OnMakeUnitFile();
  /// Whether the cell carries the lookup-failure mark.
  [[nodiscard]] bool IsCellMarked(int row, int col) const;

 private:
  void SetCellMark(int row, int col, bool marked);
  // The account picker on the current cell.
  void PickAccount();
  // Selected rows and columns (current cell to the other corner), inclusive.
  void SelectionBounds(int& row1, int& row2, int& col1, int& col2) const;
  [[nodiscard]] int ColumnCode(int col) const;
};
