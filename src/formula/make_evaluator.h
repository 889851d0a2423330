#pragma once
// The one way the program's parts get an evaluator: report calculation and audit, the
// data relation check, the column formulas of table documents and the tools all say
// what they need and receive a prepared CCaculateChild.
//
//   formula::EvaluatorOptions options;
//   options.database = &db;                       // table documents: their database
//   options.variableSet = formula::VariableSetKey{0, 0};
//   formula::PreparedEvaluator made = formula::MakeEvaluator(options);
//   if (!made) ShowMessage(made.message);
//   made.evaluator->Evaluate(value, type, formula);

#include <memory>
#include <optional>
#include <string>

#include "formula/caculate_child.h"
#include "formula/formula_file_context.h"
#include "formula/var_table.h"

class CQvDatabase;

namespace formula {

/// A variable set kept in QVVAR of the year database.
struct VariableSetKey {
  int module = 0;
  int setNumber = 0;
};

/// The report an evaluator starts with as its default (the report being calculated):
/// its cells as given, or, without cells, read from the designation.
struct DefaultReport {
  std::string designation;
  ReportCells cells;  // cells.cells null: read the designation
};

struct EvaluatorOptions {
  /// The database queries run on when no file or "#z" names one; null: none.
  CQvDatabase* database = nullptr;
  /// The reference date of the report contexts; today when not given.
  std::optional<CalendarDate> referenceDate;
  /// The variables: this set when given, else the set `variableSet` read from the year
  /// database (its module's defaults when it has no rows), else none.
  std::optional<CQvVarTable> variables;
  std::optional<VariableSetKey> variableSet;
  /// Comments, notes and labels in the formulas (report calculation and audit).
  bool statementMode = false;
  /// Only statements with this label are evaluated.
  std::optional<int> label;
  /// The default report; without one the variable "#d" may name it.
  std::optional<DefaultReport> defaultReport;
  /// Work limit of one query (virtual-machine steps).
  long long queryWorkLimit = CCaculateChild::kDefaultQueryWorkLimit;
};

/// Whether an evaluator could be prepared. When preparing failed (the variable set could
/// not be read, the default report cannot be read, "#d" cannot be evaluated) `message`
/// says why; the evaluator still evaluates, without what could not be had.
struct Preparation {
  bool prepared = false;
  int errorCode = 0;
  std::string message;
  explicit operator bool() const { return prepared; }
};

/// An evaluator made by MakeEvaluator; always there, prepared or not.
struct PreparedEvaluator : Preparation {
  std::unique_ptr<CCaculateChild> evaluator;
};

/// A fresh CCaculateChild set up and prepared with the options.
[[nodiscard]] PreparedEvaluator MakeEvaluator(const EvaluatorOptions& options);

/// Sets up and prepares an evaluator made by the caller (a class derived from
/// CCaculateChild, such as the table documents' column evaluator) as MakeEvaluator does.
/// Expects a fresh evaluator.
[[nodiscard]] Preparation PrepareEvaluator(CCaculateChild& evaluator, const EvaluatorOptions& options);

}  // namespace formula
