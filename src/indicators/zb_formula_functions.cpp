// The formula function of the budget-indicator module: bmys(form, columns, accounts,
// units) sums value columns of the department budget table.

#include "accounting/fetch_functions.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/text_helpers.h"
#include "indicators/dept_budget_record.h"
#include "indicators/zb_data_type.h"

namespace {

constexpr int kNumberResult = 4;

// Keeps an error code that is already set, so a more exact error from an earlier step is not
// replaced by the type error. The -1 lets callers return the call directly.
int Failed(CCaculate& evaluator) {
  if (evaluator.ErrorCode() == 0) evaluator.SetErrorCode(calc_error::kType);
  return -1;
}

std::string Trimmed(const std::string& text) { return std::string(TrimChars(text, " \t\r\n")); }

// "0;3" into "bd0+bd3": every part a column number 0 to 24; empty when the list is not.
std::string ColumnSum(const std::string& columns) {
  std::string sum;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = columns.find(';', start);
    const std::string part = Trimmed(columns.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // The length limit comes before std::stoi, so the number has two digits at most and cannot
    // overflow. A trailing semicolon, as in "0;", leaves an empty last part and rejects the whole
    // list.
    if (part.empty() || part.size() > 2 || !IsAllDigits(part) || std::stoi(part) >= CDeptBudgetRecord::kNumbers)
      return {};
    // The name is built from the parsed number, not from the text, so "03" gives bd3.
    sum += (sum.empty() ? "bd" : "+bd") + std::to_string(std::stoi(part));
    if (end == std::string::npos) return sum;
    start = end + 1;
  }
}

int Bmys(CCaculateChild& calc, const std::string& args, std::string& result, int& resultType) {
  if (!calc.CheckArgCountRange(args, 1, 4)) return -1;
  // Arguments left out stay empty. For accounts and units this means no restriction; an empty
  // column list fails.
  std::string values[4];
  const int count = CCaculate::CountArguments(args);
  for (int i = 0; i < count && i < 4; ++i) {
    int type = 0;
    if (!calc.EvaluateArgument(args, i, values[i], type)) return -1;
  }
  const std::string form = Trimmed(values[0]);
  // Nine digits at most keep the later std::stol within range; its exception would not be caught
  // by the database handler there.
  if (form.empty() || form.size() > 9 || !IsAllDigits(form)) return Failed(calc);
  const std::string sum = ColumnSum(values[1]);
  if (sum.empty()) return Failed(calc);
  // A sum over no rows is NULL in SQL, so the row count is tested first and an empty selection
  // gives 0.
  std::string sql = "Select iif(Count(*)>0,sum(" + sum + "),0) From BmYs Where nForm=?";
  const char* fields[2] = {"bs0", "DNO"};
  // The third argument restricts bs0 and the fourth DNO. BuildPatternCondition replaces the
  // pattern with the finished condition, which is then appended.
  for (int i = 0; i < 2; ++i) {
    std::string pattern = Trimmed(values[2 + i]);
    if (pattern.empty()) continue;
    // The formula engine's code patterns ("301;302", "9*", "30?"); every code is quoted.
    if (!calc.BuildPatternCondition(pattern, fields[i], "")) return Failed(calc);
    sql += " And " + pattern;
  }
  // Looked up after the arguments are checked, so a wrong argument is reported even when no year
  // file is open.
  CQvDatabase* db = formula::Environment().YearDatabase();
  if (db == nullptr || !db->IsOpen()) return Failed(calc);
  double value = 0;
  try {
    value = SqlDouble(db, sql, {std::stol(form)});
  } catch (const CQvDbException& e) {
    calc.FailDatabase("bmys", e);
    return -1;
  }
  result = qvacc::FetchNumberText(value, 0, 6);
  resultType = kNumberResult;
  return 1;
}

}  // namespace

int CZbDataType::EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                     std::string& result, int& resultType) {
  // The name must match exactly, case included. Other names, and evaluators that are not a
  // CCaculateChild, go to the base class.
  if (name != "bmys") return CFormDataType::EvalFormulaFunction(evaluator, name, args, result, resultType);
  auto* calc = dynamic_cast<CCaculateChild*>(&evaluator);
  if (calc == nullptr) return CFormDataType::EvalFormulaFunction(evaluator, name, args, result, resultType);
  return Bmys(*calc, args, result, resultType);
}
