/*
 * Applies the options to an evaluator in a fixed order: plain settings, variables, default report,
 * then Prepare. The first step that fails ends the work with a message and prepared left false,
 * while the evaluator keeps what was set up to then.
 */
#include "formula/make_evaluator.h"

#include "formula/formula_environment.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"

namespace formula {

PreparedEvaluator MakeEvaluator(const EvaluatorOptions& options) {
  PreparedEvaluator made;
  made.evaluator = std::make_unique<CCaculateChild>();
  // Only the Preparation part is assigned, so the evaluator pointer set above stays in place.
  static_cast<Preparation&>(made) = PrepareEvaluator(*made.evaluator, options);
  return made;
}

Preparation PrepareEvaluator(CCaculateChild& calc, const EvaluatorOptions& options) {
  Preparation made;
  calc.SetDatabase(options.database);
  calc.SetStatementMode(options.statementMode);
  calc.SetLabelFilter(options.label.has_value(), options.label.value_or(0));
  calc.SetQueryWorkLimit(options.queryWorkLimit);
  if (options.referenceDate) calc.SetReferenceDate(*options.referenceDate);

  if (options.variables) {
    calc.SetVariables(*options.variables);
  } else if (options.variableSet) {
    CQvVarTable table(options.variableSet->module, options.variableSet->setNumber);
    CQvDatabase* year = Environment().YearDatabase();
    try {
      // Without an open year database the table stays empty and gets the defaults below, just like
      // a set that has no rows.
      if (year && year->IsOpen()) table.Load(year);
    } catch (const CQvDbException& e) {
      made.message = qvdb::FailureText("变量表读取失败：", e);
      // Returning here also skips the default report and Prepare.
      return made;
    }
    if (table.Count() == 0) table.SetDefaults();
    calc.SetVariables(table);
  }

  if (options.defaultReport) {
    const DefaultReport& given = *options.defaultReport;
    if (given.cells.cells) {
      calc.MutableDefaultContext().Attach(given.designation, given.cells);
    } else if (!calc.MutableDefaultContext().Load(given.designation, &calc.Cache())) {
      made.errorCode = fetch_error::kDefaultReport;
      made.message = "默认表名出错！";
      return made;
    }
  }
  if (!calc.Prepare()) {
    // GetError needs the position, but it is not passed on to the caller.
    int position = 0;
    calc.GetError(made.errorCode, made.message, position);
    return made;
  }
  made.prepared = true;
  return made;
}

}  // namespace formula
