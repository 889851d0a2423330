// The formula functions of the double-entry module: dwzm (an item code from a group and
// level numbers) and dwzma (an item's name).

#include <strings.h>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "formula/caculate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

namespace {

constexpr int kTextResult = 5;

// Keeps an error code the evaluator already holds, so the first cause survives; the type error is
// set only when there is none.
int Failed(CCaculate& evaluator) {
  if (evaluator.ErrorCode() == 0) evaluator.SetErrorCode(calc_error::kType);
  return -1;
}

// Joins the group, taken as written, with one number for each level, each brought to the width its
// level has in that group. Any refused argument ends the whole call, and result stays as it was.
int ItemCode(CCaculate& evaluator, const qvde::SubAccountLevels& levels, const std::string& args,
             std::string& result) {
  if (!evaluator.CheckArgCountRange(args, 2, 7)) return -1;
  std::vector<std::string> parts;
  const int count = CCaculate::CountArguments(args);
  for (int i = 0; i < count; ++i) {
    std::string value;
    int type = 0;
    if (!evaluator.EvaluateArgument(args, i, value, type)) return -1;
    // An empty argument ends the list and the ones after it are not evaluated. If fewer than two
    // values remain, the call fails below.
    if (value.empty()) break;
    // Nine digits at most: every level number and group fits, and reading never overflows.
    if (!IsAllDigits(value) || value.size() > 9 || TextToLong(value, 0) <= 0) return Failed(evaluator);
    parts.push_back(value);
  }
  if (parts.size() < 2) return Failed(evaluator);
  const long group = TextToLong(parts[0], 0);
  if (group < 0 || group > 9) return Failed(evaluator);
  std::string code = parts[0];
  for (std::size_t n = 1; n < parts.size(); ++n) {
    std::string number = parts[n];
    // Levels count from 0 here: the second argument (n = 1) asks for the width of level 0. A width
    // of 0 or less means the group cannot take this number.
    const int width = levels.Length(static_cast<int>(group), static_cast<int>(n) - 1);
    if (width <= 0 || !ReformatIntText(number, width, false)) return Failed(evaluator);
    code += number;
  }
  result = code;
  return 1;
}

// An unknown code, or no open year database, gives an empty text and still answers 1, so neither
// is an error to the formula.
int ItemName(CCaculate& evaluator, const std::string& args, std::string& result) {
  if (!evaluator.CheckArgCount(args, 1)) return -1;
  std::string code;
  int type = 0;
  if (!evaluator.EvaluateArgument(args, 0, code, type)) return -1;
  result.clear();
  CQvDatabase* db = GetYearDatabase();
  CCkKm item;
  item.KNO = code;
  if (db != nullptr && item.Select(*db, 1) > 0) result = item.NA;
  return 1;
}

}  // namespace

// Names match in upper or lower case. The text type is set only on success; other functions go to
// the base class, which deals with resultType itself.
int CCkType::EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                 std::string& result, int& resultType) {
  int answer = 0;
  if (strcasecmp(name.c_str(), "dwzm") == 0)
    answer = ItemCode(evaluator, levels_, args, result);
  else if (strcasecmp(name.c_str(), "dwzma") == 0)
    answer = ItemName(evaluator, args, result);
  else
    return CZwDataType::EvalFormulaFunction(evaluator, name, args, result, resultType);
  if (answer == 1) resultType = kTextResult;
  return answer;
}
