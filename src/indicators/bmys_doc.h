#pragma once
// The department budget table (部门预算表, document kind 235). Template number 0 is the
// catalogue: one row per unit holding rows, one column per table, "√" where the unit
// (or a sub-unit) has rows in the table and "×" where the unit's own rows fail the data
// relation check. Any other template number is one table of one unit: a lowest-level
// unit's table is typed and saved; the table of a unit with sub-units (or of every unit)
// is a read-only sum with its parent rows.
//
// Grid rows hold the displayed cells, then two hidden cells: the row's full code (unit
// code in the catalogue, account code in a table, group digit first) and, in a summed
// reading, the data-row mark (empty on parent and item-header rows).
//
// The relation check evaluates the value columns' formulas ("\"-separated parts, the last
// part first) with the program evaluator under its work limit; formulas come from stored
// forms, so they are never trusted: "#km" and "#dw" are replaced only by codes of digits
// ("Empty" otherwise) and an evaluator error fails that cell's check.

#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/item_name_table.h"
#include "indicators/dept_budget_record.h"

namespace qvind {
/// Column codes of a table and of the catalogue.
inline constexpr int kColCode = 1;
inline constexpr int kColName = 2;
inline constexpr int kColFirstItem = 3;
inline constexpr int kColLastItem = 5;
/// The value columns start at this definition index (数值0).
inline constexpr int kFirstValueIndex = 5;
/// Comparison tolerance of the relation check.
inline constexpr double kCheckEpsilon = 1e-7;
/// Module right needed to edit and to delete data.
inline constexpr const char* kEditRight = "71";

/// A relational operator leading a formula part.
enum class CheckOperator { Equal, GreaterEqual, LessEqual, NotEqual, Greater, Less };
/// Removes a leading ">=", "<=", "!=", ">" or "<" from the (trimmed) part; Equal when none.
[[nodiscard]] CheckOperator TakeCheckOperator(std::string& part);
/// Whether the stored value v passes against the computed value c.
[[nodiscard]] bool PassesCheck(CheckOperator op, double v, double c);
/// The "\"-separated parts of a formula.
[[nodiscard]] std::vector<std::string> SplitFormulaParts(const std::string& formula);
/// The code as a formula may see it: itself when it has at least two characters, all
/// digits; "Empty" otherwise.
[[nodiscard]] std::string FormulaCode(const std::string& code);
}  // namespace qvind

class CBmYsDoc : public CQvDoc {
 public:
  /// One line of a row that cannot be saved (its grid row from 0 and its text).
  struct RowError {
    int row = 0;
    std::string text;
  };

  CBmYsDoc();
  ~CBmYsDoc() override;

  // ---- overrides of CQvDoc ----
  /// Unit code and read-only choice from the template's memory of this run; the
  /// check-and-stop flag cleared; two hidden cells per row.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// A stored form without columns gets the default columns.
  void CompleteDefinition(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// The catalogue; else check-and-stop editable; else without right 71, with the
  /// read-only choice, with a unit code of at most two characters or a unit with
  /// sub-units: read-only.
  [[nodiscard]] bool IsReadOnly() override;
  /// File New: false. Catalogue: true. A table: dialog 936 (false on Cancel); its
  /// choice is remembered for the run.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  /// "#km" and "#dw" replaced, then the base evaluation.
  void ComputeRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                          const std::vector<std::string>& formulas, docframe::Row& row) override;
  /// The data relation check of a table (the base in the catalogue).
  void ComputeFormulaColumns() override;
  /// Read-only: "该文档是只读的，不能存盘！" and false. Rows with unknown or non-leaf
  /// accounts are listed and the user asked; then the unit's rows of the table are
  /// replaced in one transaction (a failure: the engine's message, nothing changed, false).
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;
  [[nodiscard]] bool ApproveDefinitionChange(int step, DefinitionPart part, int item,
                                             const CFormDefinition& oldDefinition,
                                             const CFormDefinition& newDefinition) override;

  // ---- own operations ----
  /// The relation check of one unit's table in a temporary document; empty when it passes.
  [[nodiscard]] std::string CheckUnitTable(const std::string& unitCode, int table);
  /// Recomputes the first parts of the formulas on one row; true when a displayed number
  /// cell changed by more than 1e-7.
  bool RecomputeRow(int row);
  /// The records the table saves, in grid order (nr = grid row); rows whose account is
  /// unknown or not lowest-level are left out and listed in `errors`.
  void GatherRows(std::vector<CDeptBudgetRecord>& records, std::vector<RowError>& errors);
  void LoadUnitCatalogue();
  void LoadUnitTable();
  void LoadSummaryTable();

  // ---- state ----
  [[nodiscard]] bool IsCatalogue() const { return m_entry.nForm == 0; }
  /// The catalogue's columns (units and tables) serve no table: a copy of the template
  /// starts from a table's own structure.
  [[nodiscard]] bool IsCopyModel() const override { return !IsCatalogue(); }
  [[nodiscard]] const CCkKm& Unit() const { return m_unit; }
  [[nodiscard]] bool ReadOnlyChoice() const { return m_bReadOnlyChoice; }
  /// Sets the unit and read-only choice (what dialog 936 gives).
  void SetUnit(const std::string& code, const std::string& name, bool readOnly);
  void SetCheckAndStop(bool on) { m_bCheckAndStop = on; }
  [[nodiscard]] const std::string& CheckMessage() const { return m_strCheckMessage; }
  void ClearCheckMessage() { m_strCheckMessage.clear(); }
  /// The row's full code (first hidden cell) and data-row mark (second hidden cell).
  [[nodiscard]] std::string RowCode(int row) const { return HiddenCell(row, 0); }
  [[nodiscard]] std::string RowMark(int row) const { return HiddenCell(row, 1); }
  void SetRowCode(int row, const std::string& code);
  /// Sets or clears the lookup-failure mark of a body cell (its row flag '1').
  void MarkCell(int row, int col, bool marked);
  [[nodiscard]] bool IsCellMarked(int row, int col) const;
  /// The table number a displayed catalogue column shows; -1 for a column that is no
  /// table column, -2 for a table column whose number is not digits.
  [[nodiscard]] int CatalogueTableNumber(int col) const;
  /// The value index (0 to 24) of a displayed column, -1 when it is no value column.
  [[nodiscard]] int ValueIndex(int col) const;
  /// Forgets the remembered unit and read-only choice of every template (tests).
  static void ForgetRemembered();

 private:
  [[nodiscard]] std::string HiddenCell(int row, int which) const;
  // Evaluates the formulas on a row with the codes replaced; failed (when given) marks
  // each formula whose evaluation failed.
  void EvaluateRow(CColumnCaculate& evaluator, const std::vector<int>& positions,
                   const std::vector<std::string>& formulas, docframe::Row& row, std::vector<bool>* failed,
                   bool totalsRow = false);
  // The rounds of the relation check over the rows (totals row last).
  void RunRelationCheck(CColumnCaculate& evaluator, const std::vector<int>& positions,
                        const std::vector<std::string>& formulas);
  // A displayed row filled from a record (summary: codes indented, exactly nMore decimals).
  docframe::Row MakeRow(const CDeptBudgetRecord& record, bool summary, std::string& flags);
  // Whether a full account code names exactly one lowest-level item.
  [[nodiscard]] int AccountState(const std::string& code);

  CCkKm m_unit;
  bool m_bReadOnlyChoice = false;
  bool m_bCheckAndStop = false;
  bool m_bCheckOn = true;  // the catalogue's relation check of this loading
  std::string m_strCheckMessage;
  qvde::ItemNameTable m_names;
};

namespace qvind {
/// Installs CBmYsDoc and CBmYsView under their class names.
void InstallDeptBudgetClasses();
}  // namespace qvind
