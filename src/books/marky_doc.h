#pragma once
// The ledger record search (分类账记录搜索, form kind 107): the posted lines that match
// the conditions of dialog 871, with a totals row, and the voucher of any line.
// Read-only; it re-runs the same search on 刷新.

#include <functional>
#include <string>
#include <vector>

#include "books/ledger_search.h"
#include "docframe/module_api.h"

namespace qvbooks {

/// The search dialog (installed by the window library): true on OK with the conditions
/// checked (ValidateLedgerSearch) and changed. Without one installed no search opens.
using LedgerSearchRunner =
    std::function<bool(CQvDatabase& db, const std::string& year, int chartFlag, LedgerSearchInput& input)>;
void InstallLedgerSearchDialog(LedgerSearchRunner runner);
[[nodiscard]] bool RunLedgerSearchDialog(CQvDatabase& db, const std::string& year, int chartFlag,
                                         LedgerSearchInput& input);

}  // namespace qvbooks

class CMarkyDoc : public CQvDoc {
 public:
  static constexpr int kKind = 107;
  static constexpr int kConditionCount = 9;

  /// Year text, two extra cells per row, the nine remembered conditions (made when their
  /// count is wrong) with condition 4 the year.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  /// Dialog 871; false (no document) on Cancel.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;

  /// The rows of the found lines (and the totals row).
  void BuildRows();
  /// The ledger table and chart of the document's module.
  [[nodiscard]] std::string LedgerTable() const { return m_nModule == 1 ? "P0" : "PX"; }
  [[nodiscard]] std::string ChartTable() const { return m_nModule == 1 ? "Subt" : "XM"; }

  [[nodiscard]] const qvbooks::LedgerSearchInput& Input() const { return m_input; }
  [[nodiscard]] const std::string& ConditionText() const { return m_strCondition; }
  [[nodiscard]] const qvbooks::BoundSql& Query() const { return m_sql; }
  /// The row's hidden entry date "yyyymmdd" and its voucher ("" outside the rows).
  [[nodiscard]] std::string RowDate(int row) const;
  [[nodiscard]] std::string RowVoucher(int row) const;
  /// A chosen search (the dialog's answer): SQL, condition text and remembered conditions.
  void TakeInput(const qvbooks::LedgerSearchInput& input);

 private:
  qvbooks::LedgerSearchInput m_input;
  qvbooks::BoundSql m_sql;
  std::string m_strYear;
  std::string m_strCondition;
};

class CMarkyView : public CForthView {
 public:
  static constexpr int kCmdVoucher = 43111;
  static constexpr int kCmdRefresh = 43112;

  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  /// Opens the voucher of the current row; the key ("" when the row has none).
  std::string OpenCurrentVoucher();

 private:
  [[nodiscard]] CMarkyDoc* Doc() const { return dynamic_cast<CMarkyDoc*>(GetDocument()); }
};
