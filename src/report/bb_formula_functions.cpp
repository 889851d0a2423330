// The report formula functions. They give a formula its place (report, sub-table level,
// cell), address cells by letters, read cells and sum or count areas of this or other
// reports, and mark page numbers for printing. Paths are split at "\" and "/" alike.

#include <algorithm>
#include <memory>

#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "formula/formula_numbers.h"
#include "foundation/code_text.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/path_names.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"
#include "report/bb_data_type.h"

namespace {

// These type codes are handed to the evaluator and compared with the types it returns, so they
// must agree with its own.
constexpr int kNumber = 4;
constexpr int kText = 5;
constexpr int kAny = 100;
constexpr int kErrFewArgs = -11;
constexpr int kErrManyArgs = -12;
constexpr int kErrType = -14;

constexpr const char* kBlanks = " \t\r\n";

bool IsPathSep(char c) { return c == '\\' || c == '/'; }

std::string Trimmed(std::string_view text) { return TrimChars(text, kBlanks); }

bool IsBlank(std::string_view text) { return Trimmed(text).empty(); }

// Each function returns false once the error is set in the evaluator, so a caller just passes
// false on. Value and type count only after true.
class ReportFunctions {
 public:
  explicit ReportFunctions(CCaculateChild& calc) : calc_(calc) {}

  bool Fail(int code) {
    calc_.SetErrorCode(code);
    return false;
  }

  // Argument n as a whole number; blank arguments are the caller's business.
  bool IntArg(const std::string& args, int n, int& value) {
    std::string text;
    int type = 0;
    if (!calc_.EvaluateArgument(args, n, text, type)) return false;
    // A text result is refused even if it looks like a number; nothing is converted here.
    if (type != kNumber) return Fail(kErrType);
    value = formula::ReadInt(text);
    return true;
  }

  // A value argument evaluated and trimmed.
  bool TextArg(std::string_view text, std::string& value) {
    int type = 0;
    // The type is fetched but not tested: a name or area may come from an expression of either
    // type.
    if (!calc_.EvaluateNested(text, value, &type, false, false)) return false;
    value = Trimmed(value);
    return true;
  }

  bool NoArgs(const std::string& args) { return calc_.CountArguments(args) == 0 || Fail(kErrManyArgs); }

  // dir(n, path) goes n levels up from the path, by default from the current report with n = 0.
  // Dirt, Dirn and Bbxh build on it, so a change here reaches them too.
  bool Dir(const std::string& args, std::string& value, int& type) {
    const int count = calc_.CountArguments(args);
    if (count > 2) return Fail(kErrManyArgs);
    int n = 0;
    // A blank first argument leaves n at 0, so the second can be given alone.
    if (count >= 1 && !IsBlank(calc_.GetArgument(args, 0)) && !IntArg(args, 0, n)) return false;
    std::string path = calc_.DefaultContext().Designation();
    if (count == 2 && !IsBlank(calc_.GetArgument(args, 1))) {
      int ignored = 0;
      if (!calc_.EvaluateArgument(args, 1, path, ignored)) return false;
    }
    // From X\5\3\1, n = 2 leads to X\5. The walk stops at an empty path, and a negative n makes no
    // step.
    for (int i = 0; i < n && !path.empty(); ++i) path = GetParentFolder(path);
    value = path;
    type = kText;
    return true;
  }

  bool Dirt(const std::string& args, std::string& value, int& type) {
    if (!Dir(args, value, type)) return false;
    auto sep = std::find_if(value.rbegin(), value.rend(), IsPathSep);
    // rend() - sep counts the characters up to and including the last separator: in a\5\12 that is
    // 4, which leaves "12". A path without a separator stays whole.
    if (sep != value.rend()) value.erase(0, static_cast<std::size_t>(value.rend() - sep));
    return true;
  }

  bool Dirn(const std::string& args, std::string& value, int& type) {
    if (!Dirt(args, value, type)) return false;
    // Only a last path field made of digits has a number; a named report fails with a type error.
    if (!IsAllDigits(value)) return Fail(kErrType);
    value = formula::NumberText(formula::ReadNumber(value));
    type = kNumber;
    return true;
  }

  // Picks field n, counted from 0, of the path below the year file: for a report at 5\3 inside it,
  // bbxh(0) is "5" and bbxh(1) is "3".
  bool Bbxh(const std::string& args, std::string& value, int& type) {
    const int count = calc_.CountArguments(args);
    if (count > 1) return Fail(kErrManyArgs);
    int n = 0;
    if (count == 1 && !IsBlank(args) && !IntArg(args, 0, n)) return false;
    std::string path, yearFile;
    int ignored = 0;
    if (!Dir("", path, ignored)) return false;
    if (!calc_.CallFunction("zw", "", yearFile, ignored)) return false;
    // Cuts the year file name and the separator after it. The min keeps substr within the text
    // when the path is the year file itself, which leaves `rest` empty.
    std::string rest = path.substr(std::min(path.size(), yearFile.size() + 1));
    // GetTextField splits at one character only, so both kinds of separator are made alike first.
    std::replace(rest.begin(), rest.end(), '/', '\\');
    value = n < 0 ? std::string() : GetTextField(rest, n, '\\');
    type = kAny;
    return true;
  }

  bool Bbna(const std::string& args, std::string& value, int& type) {
    const int count = calc_.CountArguments(args);
    if (count > 1) return Fail(kErrManyArgs);
    std::string path;
    int ignored = 0;
    if (count == 0 || IsBlank(args)) {
      // Without an argument the path is one level up from the current report; the "1" is argument
      // text that Dir evaluates like any other.
      if (!Dir("1", path, ignored)) return false;
    } else if (!calc_.EvaluateArgument(args, 0, path, ignored)) {
      return false;
    }
    std::string dataFile, subNo;
    int number = 0;
    if (CQvTool().ParseDocumentPath(path, dataFile, number, subNo) != 1) return Fail(fetch_error::kNoReport);
    CQvDatabase* db = formula::Environment().YearDatabase();
    if (db == nullptr) return Fail(fetch_error::kOpenDatabase);
    // The aggregate query yields one row even when nothing matches, so a missing name becomes an
    // empty text.
    value = SqlString(db, "Select iif(Count(*)>0,Max(sNa),'') From bbinfo7 Where nNo=? And sSubNo=?",
                      {number, subNo});
    type = kText;
    return true;
  }

  bool Position(const std::string& args, int number, std::string& value, int& type) {
    if (!NoArgs(args)) return false;
    // Positions are kept from 0 and shown from 1: row index 4 gives 5. Widening before the
    // addition keeps the largest int from overflowing.
    value = formula::FormatInt(static_cast<long long>(number) + 1);
    type = kNumber;
    return true;
  }

  bool Char(const std::string& args, std::string& value, int& type) {
    if (!calc_.CheckArgCount(args, 1)) return false;
    int n = 0;
    if (!IntArg(args, 0, n)) return false;
    // Formulas count columns from 1, the conversion from 0, so char(3) asks for index 2. Numbers
    // below 1 give an empty text instead of an error.
    value = n < 1 ? std::string() : ColumnIndexToLetters(n - 1);
    type = kText;
    return true;
  }

  bool Mark(const std::string& args, char mark, std::string& value, int& type) {
    if (!NoArgs(args)) return false;
    value = std::string(1, mark);
    type = kText;
    return true;
  }

  // Each area is taken in each file and all go into one total: 2 files and 3 areas make 6 SumArea
  // calls. Overlapping areas therefore count their common cells more than once.
  bool SumCount(const std::string& args, bool sum, std::string& value, int& type) {
    if (!calc_.CheckArgCountRange(args, 1, 3)) return false;
    const std::string areas = calc_.GetArgument(args, 0);
    const std::string files = calc_.GetArgument(args, 1);
    const std::string condition = calc_.GetArgument(args, 2);
    double total = 0;
    // The max with 1 gives an omitted file list one pass; its blank name leaves `report` empty,
    // which SumArea takes as the default report. Separators inside quotes do not split.
    const int fileCount = std::max(1, CountTextFields(files, ';', '"'));
    const int areaCount = std::max(1, CountTextFields(areas, ';', '"'));
    for (int f = 0; f < fileCount; ++f) {
      const std::string fileText = GetTextField(files, f, ';', '"');
      std::string report;
      if (!IsBlank(fileText) && !TextArg(fileText, report)) return false;
      for (int a = 0; a < areaCount; ++a) {
        std::string area;
        if (!TextArg(GetTextField(areas, a, ';', '"'), area)) return false;
        int first[2] = {0, 0}, last[2] = {0, 0};
        if (!calc_.LocateArea(area, first, last)) return false;
        if (!SumArea(report, first, last, condition, sum, total)) return false;
      }
    }
    value = formula::FormatFixed6(total);
    type = kNumber;
    return true;
  }

  bool SumArea(const std::string& reportName, const int first[2], const int last[2], const std::string& conditionText,
               bool sum, double& total) {
    std::string report = reportName;
    if (report.empty()) {
      if (!calc_.DefaultContext().InUse()) return Fail(fetch_error::kNoDefaultReport);
      report = calc_.DefaultContext().Designation();
    }
    const std::string trimmed = Trimmed(conditionText);
    const bool always = trimmed.empty() || trimmed == "1";  // a blank condition counts as "1"
    // Finding the report also makes it the current context, so CurrentContext must be read right
    // after this call.
    if (!calc_.FindFileContext(report)) return false;
    // A copy shares the cells: the condition may locate other reports meanwhile.
    const CFormulaFileContext area = calc_.CurrentContext();
    // Corners may come in either order and are clipped to the table: columns 5 to 2 in a table of
    // 4 become 2 to 3. An area wholly outside leaves the loops empty and adds nothing.
    const int left = std::max(0, std::min(first[0], last[0]));
    const int right = std::min(area.Columns() - 1, std::max(first[0], last[0]));
    const int top = std::max(0, std::min(first[1], last[1]));
    const int bottom = std::min(area.Rows() - 1, std::max(first[1], last[1]));
    // The condition gets its own evaluator with the context copied, apart from the one that is in
    // the middle of this call.
    std::unique_ptr<CCaculate> fresh = calc_.CreateObject();
    calc_.CopyContext(*fresh);
    auto* freshChild = dynamic_cast<CCaculateChild*>(fresh.get());
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        calc_.SetGroupCell(column, row);
        // vert() and horz() read the group cell of the evaluator they run in, so the condition's
        // evaluator must be moved along with each cell.
        if (freshChild != nullptr) freshChild->SetGroupCell(column, row);
        if (!always) {
          std::string verdict;
          int verdictType = 0;
          if (!fresh->Evaluate(verdict, verdictType, trimmed)) {
            // The error arose in the second evaluator; without this copy the caller would see a
            // failure but not its cause.
            calc_.CopyError(*fresh);
            return false;
          }
          if (verdictType != kNumber) return Fail(kErrType);
          if (formula::ReadInt(verdict) == 0) continue;
        }
        if (sum) {
          // A local copy, because PlainCellText changes the text it is given.
          std::string text = area.CellText(column, row);
          area.PlainCellText(text);
          total += formula::ReadNumber(text);
        } else {
          // Counting does not look at the cell, so empty cells count too unless the condition
          // excludes them.
          total += 1;
        }
      }
    }
    return true;
  }

  bool Get(const std::string& args, std::string& value, int& type) {
    if (!calc_.CheckArgCountRange(args, 1, 2)) return false;
    const std::string cellText = calc_.GetArgument(args, 0);
    if (CountTextFields(cellText, ';', '"') > 1) return Fail(fetch_error::kArea);
    std::string cell;
    if (!TextArg(cellText, cell)) return false;
    int first[2] = {0, 0}, last[2] = {0, 0};
    if (!calc_.LocateArea(cell, first, last)) return false;
    // An area is accepted when both corners name the same cell.
    if (first[0] != last[0] || first[1] != last[1]) return Fail(fetch_error::kArea);
    const std::string fileText = calc_.GetArgument(args, 1);
    if (CountTextFields(fileText, ';', '"') > 1) return Fail(fetch_error::kTwoFiles);
    std::string report = calc_.DefaultContext().Designation();
    if (!IsBlank(fileText) && !TextArg(fileText, report)) return false;
    if (!calc_.FindFileContext(report)) return false;
    // A reference is enough here, unlike in SumArea: nothing is evaluated after this line that
    // could switch the context.
    const CFormulaFileContext& context = calc_.CurrentContext();
    // A cell outside the table is an error, whereas SumArea clips its area.
    if (first[0] < 0 || first[1] < 0 || first[0] >= context.Columns() || first[1] >= context.Rows())
      return Fail(fetch_error::kArea);
    std::string text = context.CellText(first[0], first[1]);
    context.PlainCellText(text);
    if (!IsNumberText(text, 0, -1)) {
      value = text;
      type = kText;
      return true;
    }
    // A number already in plain form is passed on character for character; other forms are read
    // and written anew.
    value = formula::IsPlainNumberForm(text) ? text : FormatPlainNumber(formula::ReadNumber(text), 0, 6);
    type = kNumber;
    return true;
  }

 private:
  CCaculateChild& calc_;
};

}  // namespace

int CBbDataType::EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                     std::string& result, int& resultType) {
  static constexpr const char* kNames[] = {"bbxh", "dir", "bbna",  "dirn", "dirt", "vert", "horz",     "row",
                                           "col",  "char", "sum", "count", "get", "page", "totalpage"};
  int index = -1;
  // The position in kNames selects the case below. A new function needs its name at the end, a
  // higher limit here and a matching case.
  for (int i = 0; i < 15 && index < 0; ++i)
    if (name == kNames[i]) index = i;
  auto* calc = dynamic_cast<CCaculateChild*>(&evaluator);
  if (index < 0 || calc == nullptr) return 0;
  ReportFunctions fn(*calc);
  bool ok = false;
  switch (index) {
    case 0: ok = fn.Bbxh(args, result, resultType); break;
    case 1: ok = fn.Dir(args, result, resultType); break;
    case 2: ok = fn.Bbna(args, result, resultType); break;
    case 3: ok = fn.Dirn(args, result, resultType); break;
    case 4: ok = fn.Dirt(args, result, resultType); break;
    // vert() and horz() follow the group cell that sum and count move; row() and col() below stay
    // at the position held by the default context, row in [1] and column in [0].
    case 5: ok = fn.Position(args, calc->GroupRow(), result, resultType); break;
    case 6: ok = fn.Position(args, calc->GroupColumn(), result, resultType); break;
    case 7: ok = fn.Position(args, calc->DefaultContext().positionNumbers[1], result, resultType); break;
    case 8: ok = fn.Position(args, calc->DefaultContext().positionNumbers[0], result, resultType); break;
    case 9: ok = fn.Char(args, result, resultType); break;
    case 10: ok = fn.SumCount(args, true, result, resultType); break;
    case 11: ok = fn.SumCount(args, false, result, resultType); break;
    case 12: ok = fn.Get(args, result, resultType); break;
    case 13: ok = fn.Mark(args, '\x14', result, resultType); break;
    case 14: ok = fn.Mark(args, '\x15', result, resultType); break;
    default: break;
  }
  return ok ? 1 : -1;
}
