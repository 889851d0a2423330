/*
 * Runs one row's formulas in list order through a shared evaluator, feeding accepted results back
 * so that later formulas can use them.
 */
#include "docframe/row_formulas.h"

#include <exception>

namespace docframe {

void EvaluateRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                         const std::vector<std::string>& formulas, std::vector<std::string>& row,
                         const RowFormulaOptions& options) {
  // Evaluator columns count from 1 and cells from 0. Columns beyond the row get empty text, so no
  // value of a previous row lingers.
  for (int position = 1; position <= evaluator.ColumnCount(); ++position)
    evaluator.SetColumnValue(position, static_cast<std::size_t>(position - 1) < row.size()
                                           ? row[static_cast<std::size_t>(position - 1)]
                                           : std::string());
  evaluator.SetLabelFilter(true, 0);
  int labelRead = 0;
  for (std::size_t k = 0; k < positions.size() && k < formulas.size(); ++k) {
    const int col = positions[k];
    if (col < 0 || static_cast<std::size_t>(col) >= row.size()) continue;
    // The cell's present text is the starting result, and an empty formula passes it on unchanged.
    std::string result = row[static_cast<std::size_t>(col)];
    if (!formulas[k].empty()) {
      const std::string formula = options.rewrite ? options.rewrite(formulas[k]) : formulas[k];
      int type = kTypeAny;
      bool ok = false;
      if (options.exceptionFailsCell) {
        try {
          ok = evaluator.Evaluate(result, type, formula);
        } catch (const std::exception&) {
          ok = false;
        }
      } else {
        ok = evaluator.Evaluate(result, type, formula);
      }
      if (!ok) {
        result.clear();
        if (options.failed != nullptr) (*options.failed)[k] = true;
      }
      labelRead = evaluator.LabelRead();
    }
    // An empty formula is judged by the label last read. A failed formula clears its cell only
    // when the label matches.
    if (labelRead == evaluator.WantedLabel()) {
      row[static_cast<std::size_t>(col)] = result;
      evaluator.SetColumnValue(col + 1, result);
    }
  }
}

}  // namespace docframe
