#pragma once
// The attached table of the double-entry voucher (记账凭证附表): the lower pane of the
// voucher window, listing the sub-account postings of the voucher line the caret of the
// upper pane stands on. One row per posting of the line's account and direction; a code
// column per used group (the item name shown), quantity and unit price when a group keeps
// quantities, the amount; a totals foot. The postings themselves live in CCkDoc.
//
// The table can be edited only while the voucher's caret stands on the amount cell of the
// line's direction (CCkView sets SetAttachedEditable). Every change of the postings made
// here (a commit, rows added or removed, a new line) writes the sum of the valid postings
// into that voucher cell (UpdateVoucherAmount); painting never writes anything.

#include <string>
#include <vector>

#include "docframe/form_definition.h"
#include "docframe/module_api.h"
#include "foundation/qv_color.h"

class CCkDoc;
class CQvzwpzView;

class CCkKjView : public CForthView {
 public:
  // Commands of the table's context menu.
  static constexpr int kCmdSwitchPane = 43805;
  static constexpr int kCmdPick = 43802;
  static constexpr int kCmdLedger = 43111;
  static constexpr int kCmdShowSummary = 43806;
  static constexpr int kCmdCodeBeforeName = 43807;
  static constexpr int kCmdPrintWithVoucher = 43819;
  /// The document kind of the sub-account detail ledger, opened from a posting.
  static constexpr int kLedgerKind = 260;
  /// Windows colour values (0x00BBGGRR): a code naming no lowest-level item is blue; the
  /// pane of an ordinary line stands empty on light grey.
  static constexpr QvColor kUnknownCodeColor = 16711680;
  static constexpr QvColor kIdleBackground = 12632256;
  static constexpr const char* kTitle = "记账凭证附表";

  [[nodiscard]] CCkDoc* GetCkDoc() const;
  /// The voucher pane: the document's first view of the voucher class; null without one.
  [[nodiscard]] CQvzwpzView* VoucherPane() const;

  // ---- view hooks -------------------------------------------------------------------------
  void OnDraw(docframe::DrawContext& dc) override;
  /// The table's definition (BuildLayout), one totals row, the rows of the line, the
  /// column widths; not editable.
  void InitLayout() override;
  void AppendRows(int count) override;
  void DrawExtras(docframe::DrawContext& dc) override;
  void DrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override;
  void SetCellText(int row, int col, docframe::RegionName region, const std::string& text) override;
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  void InsertRows(int at, int last, int count) override;
  /// The grid's reset, then the voucher pane's print settings with the table's own key
  /// and column widths.
  void ResetState() override;
  void DrawPageExtras(docframe::DrawContext& dc) override;
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  CFormDefinition* GetFormDefinition() override;
  void DrawHeadBlock(docframe::DrawContext& dc) override;
  void PickCellValue() override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  void OnColumnWidthChanged(int col) override;
  void DrawTotalsFrame(docframe::DrawContext& dc) override;
  void DrawTotalsCaption(docframe::DrawContext& dc) override;
  void DrawTotals(docframe::DrawContext& dc) override;
  void DrawTotalsColumnLines(docframe::DrawContext& dc) override;

  // ---- the table's own operations ------------------------------------------------------
  /// Makes a voucher row the current line and rebuilds the table for it (nothing when
  /// the voucher grid lacks its account, debit or credit column).
  void ShowLine(int row, docframe::RegionName region);
  /// The definition of the current line's layout: title, the voucher's head notes (as
  /// labels), the form number, one column head per column; then EnsureRows.
  void BuildLayout();
  /// The line has at least one row (a blank posting appended when it has none).
  void EnsureRows();
  /// While the table is editable: the sum of the line's valid postings into the voucher
  /// pane's current cell, committed there as a number (a line without direction takes
  /// the side of the voucher's caret first). Called on every change of the postings.
  void UpdateVoucherAmount();
  /// The same into the voucher cell given: the cell the voucher's caret is entering (the
  /// voucher's current cell is still the one it leaves).
  void UpdateVoucherAmount(int row, int col);
  /// Set by the voucher pane: editable only on the amount cell of the line's direction.
  void SetAttachedEditable(bool editable) { m_bEditable = editable; }
  /// The voucher pane's print settings with the table's own key; its column widths kept
  /// (and stored for its form number when save) or loaded for the form number.
  void TakeVoucherPrintSettings(bool save);
  /// The first update ran (the voucher pane starts the table after its own).
  [[nodiscard]] bool IsReady() const { return m_bViewReady; }
  /// The pane takes input only for a multi-dimensional line.
  [[nodiscard]] bool IsPaneEnabled() const;
  /// The six parameters of the detail ledger for the current row: the account, then per
  /// group slot the row's code when the slot has a column, the single leaf's code when
  /// its group has exactly one lowest-level item, else "" (also for an unused slot).
  [[nodiscard]] std::vector<std::string> LedgerParameters();
  /// 43111: the module opens kind 260 with LedgerParameters.
  void OnLedger();
  /// 43802: the sub-account table, picking into the current code cell when allowed.
  void OnPick();
  /// The code column's group slot at a display position; -1 for another column.
  [[nodiscard]] int SlotAt(int col) const;
  /// What the table shows in a body cell (the item name for a code, numbers formatted).
  [[nodiscard]] std::string DisplayText(int row, int col) const;

 protected:
  // Toggles an option and rebuilds the table for the voucher's current row.
  void ToggleOption(int option);
  // Commit steps of one cell.
  void CommitGroupCode(int row, int col);
  void CommitNumber(int row, int part);
  // The voucher's head value of a note caption, or the text of a label of its head ("" when
  // the voucher has neither).
  [[nodiscard]] std::string VoucherNoteValue(const std::string& caption) const;
  // The sum of the rows drawn on the target (per page when printing).
  [[nodiscard]] double FootSum(const docframe::DrawContext& dc);

 private:
  CFormDefinition m_attached;
};
