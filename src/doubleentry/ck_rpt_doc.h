#pragma once
// The sub-account detail table (多维子目明细表, kind 261): the items of the chosen
// dimensions (and accounts) nested in the chosen order as rows, and formula columns
// evaluated per row by CCkCaculate over the posting groups of the report month, in the
// chosen amount unit. Read-only; re-read on every opening and on 刷新 (43112).
// Rows keep six hidden key texts after their displayed cells, one per output position.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "doubleentry/ck_rpt_rows.h"

class CCkCaculate;

namespace qvde {

/// The options dialog (960): true on OK with the options changed and checked. Without
/// one installed the table does not open.
using RptOptionsRunner = std::function<bool(CQvDatabase& db, RptOptions& options)>;
void InstallRptOptionsDialog(RptOptionsRunner runner);

/// Installs "CCkRptDoc"/"CCkRptView" (kind 261) for the double-entry module's templates.
void InstallSubAccountTableClasses();

/// The head character of level column `level` (1..6) of dimension `dimension` (0..4):
/// "⑴".."⑹" for dimensions 1, 3 and 5, "①".."⑥" for dimensions 2 and 4.
[[nodiscard]] std::string LevelHeadCharacter(int dimension, int level);
/// The code of level column `level` (1..6) of dimension `dimension` (0..4).
[[nodiscard]] int LevelColumnCode(int dimension, int level);

}  // namespace qvde

class CCkRptDoc : public CQvDoc {
 public:
  static constexpr int kKind = 261;
  static constexpr int kKeyCells = 6;

  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  void CompleteDefinition(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;

  /// Whether row `later` lies under row `row` by their keys.
  [[nodiscard]] bool RowLiesUnder(int later, int row) const;

  qvde::RptOptions options;
  std::array<int, 6> positions{-1, -1, -1, -1, -1, -1};
  std::vector<std::string> titleLines;
  std::string sYear;

 protected:
  /// The rows built before the empty ones are dropped: cells, flags and whether any
  /// formula column gave a value, one entry per row.
  struct BuiltRows {
    std::vector<docframe::Row> rows;
    std::vector<std::string> flags;
    std::vector<bool> hasNumber;
  };
  /// Makes `row` a blank row (MakeBlankRow) holding `info`'s name in display column
  /// `nameCol` and its keys in the hidden cells after the displayed ones; returns the
  /// number of displayed cells.
  int StartRow(const qvde::RptRow& info, int nameCol, docframe::Row& row, std::string& rowFlags);
  /// Evaluates the formula columns among the first `cells` cells of `row` through `calc`
  /// (keyed by `info`'s keys; an evaluation that fails leaves the cell empty) and adds the
  /// row with its flags to `built`.
  void AddEvaluatedRow(CCkCaculate& calc, const qvde::RptRow& info, docframe::Row row, std::string rowFlags,
                       int cells, BuiltRows& built);
  /// Shows the rows of `built` that qvde::KeepRows keeps (`infos` per built row, the
  /// positions of this document, `keepOptions`), appending the kept infos to `shown`; a
  /// blank row when none is kept; the numbers normalised.
  void ShowKeptRows(const std::vector<qvde::RptRow>& infos, BuiltRows& built, const qvde::RptOptions& keepOptions,
                    std::vector<qvde::RptRow>& shown);

 private:
  void BuildHeadNotes(CFormDefinition& definition);
  [[nodiscard]] std::string DimensionName(int dimension) const;
  std::vector<qvde::RptRow> m_rowInfo;
};

class CCkRptView : public CForthView {
 public:
  static constexpr int kCmdRefresh = 43112;
  /// "限制%d" the heading line, "报告期" "%d年 %s月".
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  /// Parents are not counted twice: a row is summed unless the next row lies under it.
  void AccumulateTotals(int row, std::vector<double>& sums) override;
};
