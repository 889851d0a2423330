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

/// An evaluator and whether it could be prepared. The evaluator is always there; when
/// preparing failed (the variable set could not be read, the default report named by
/// "#d" cannot be read) `message` says why and evaluations go on without it.
struct PreparedEvaluator {
  std::unique_ptr<CCaculateChild> evaluator;
  bool prepared = false;
  int errorCode = 0;
  std::string message;
  explicit operator bool() const { return prepared; }
};

[[nodiscard]] PreparedEvaluator MakeEvaluator(const EvaluatorOptions& options);

}  // namespace formula
