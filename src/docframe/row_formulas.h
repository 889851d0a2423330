// Evaluating a table row's formula columns, shared by every document with formula columns.

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docframe/column_caculate.h"

namespace docframe {

/// How EvaluateRowFormulas treats each formula.
struct RowFormulaOptions {
  /// Rewrites a formula's text before it is evaluated (a module's own placeholders);
  /// empty: the text is evaluated as stored.
  std::function<std::string(const std::string&)> rewrite;
  /// true: an exception from the evaluator fails that cell like a false result; false:
  /// it propagates to the caller.
  bool exceptionFailsCell = false;
  /// When set, entry k becomes true when formula k failed (size at least formulas.size()).
  std::vector<bool>* failed = nullptr;
};

/// Evaluates the formulas of one row. Assumes positions[k] is the 0-based column of
/// formulas[k] and that `evaluator` was prepared by the document's PrepareFormulas.
/// Column values 1..ColumnCount() are taken from `row` first; each result that the
/// evaluator's label filter accepts is written to its cell and becomes that column's
/// value for the formulas after it. A formula that fails leaves its cell empty.
/// Positions outside the row are skipped.
void EvaluateRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                         const std::vector<std::string>& formulas, std::vector<std::string>& row,
                         const RowFormulaOptions& options = {});

}  // namespace docframe
