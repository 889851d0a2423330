#pragma once
// The evaluator of a table document's formula columns. Every displayed column is the
// variable "#c" followed by its display position from 1; its value is the cell of the row
// being computed, passed as a value (never evaluated as an expression): a text cell as it
// is, a number cell without its "," separators, an empty number cell as zero. Any other
// "#name" is the evaluator's own variable.
//
// It is the program evaluator (CCaculateChild), so column formulas may call every formula
// function (sql, co, the modules' fetch functions); their queries run on the document's
// database unless a formula names a file.
//
// One evaluator serves one run (a document's formula columns, or the formulas of a totals
// row) and comes from MakeColumnEvaluator, prepared on the document's database.

#include <memory>
#include <string>
#include <vector>

#include "formula/caculate_child.h"

class CQvDatabase;

class CColumnCaculate : public CCaculateChild {
 public:
  CColumnCaculate();

  /// Sizes the column variables to the displayed columns and fixes their types: number
  /// for a column whose type begins with "NUMBER", text otherwise. Values start empty.
  void SetColumnTypes(const std::vector<bool>& numeric);
  [[nodiscard]] int ColumnCount() const;
  /// The value of "#c<position>" (position from 1); positions outside the columns are
  /// ignored.
  void SetColumnValue(int position, const std::string& cellText);

  /// The database formulas run on (the document's year database): SetDatabase.
  [[nodiscard]] CQvDatabase* Database() const { return ChosenDatabase(); }

  bool GetVariable(const std::string& name, std::string& value, int& type) override;
  void CopyContext(CCaculate& to) const override;
  bool Prepare() override;
  std::unique_ptr<CCaculate> CreateObject() const override;

 private:
  explicit CColumnCaculate(NestedTag tag);

  struct Column {
    bool numeric = false;
    std::string text;
  };
  std::shared_ptr<std::vector<Column>> columns_;
};

namespace docframe {
/// The evaluator of one run of formula columns, on the database, prepared.
[[nodiscard]] std::unique_ptr<CColumnCaculate> MakeColumnEvaluator(CQvDatabase* db);
}  // namespace docframe
