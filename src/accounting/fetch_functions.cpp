/*
 * Evaluates the accounting functions of formulas. EvalAccountingFunction picks a Fetch method by
 * name; the summing methods turn their arguments into SQL conditions, choose the accounting file
 * with OpenFile and only then run the query on it. A call returns 1 with a result text and type, 0
 * when the name is not one of these functions, and -1 on failure. The error itself is kept in the
 * evaluator, which the methods share through calc_.
 */
#include "accounting/fetch_functions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "accounting/zw_subt.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "formula/formula_numbers.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvacc {

namespace {

constexpr int kNumberResult = 4;
constexpr int kTextResult = 5;
// The fields a code argument may name, split at "\".
constexpr const char* kCodeFields[] = {"KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "JC"};
// Must equal the length of kCodeFields, because CodeCondition uses the part's position as index
// into that array.
constexpr int kMaxCodeFields = 7;
// Opening lines keep an empty CER: '', blanks or NULL.
constexpr const char* kOpeningField = "Nz(CER,'')";

std::string Trimmed(const std::string& text) { return std::string(TrimChars(text, " \t\r\n")); }

// Argument n, or the default when it is missing or blank.
std::string ArgumentOr(const std::string& args, int n, const std::string& fallback) {
  const std::string text = Trimmed(CCaculate::GetArgument(args, n));
  return text.empty() ? fallback : text;
}

double ReadValue(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  // A NULL sum counts as 0.
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

// The work of one call: the evaluator, the function's name as written and what it
// asked for.
class Fetch {
 public:
  // Both arguments are held by reference, so a Fetch must not outlive the call it was made for.
  Fetch(CCaculateChild& calc, const std::string& name) : calc_(calc), name_(name) {}

  int Name(const std::string& args, std::string& result, int& type);
  int Date(const std::string& args, std::string& result, int& type);
  int Total(bool debit, const std::string& args, std::string& result, int& type);
  int ContextText(const std::string& args, std::string& result, int& type);
  int LineSum(const std::string& canonical, bool amounts, const std::string& flags, const std::string& args,
              std::string& result, int& type);
  int SubAccountSum(const std::string& canonical, bool amounts, const std::string& flags, const std::string& args,
                    std::string& result, int& type);
  int Exchanged(const std::string& letters, const std::string& flags, const std::string& args, std::string& result,
                int& type);
  int ExchangeExpression(const std::string& letters, const std::string& args, std::string& result, int& type);

 private:
  // The code condition: each non-empty field's pattern condition followed by " And ".
  // fields gets the number of fields (more than one: the lines of PM).
  bool CodeCondition(const std::string& argument, std::string& condition, int& fields);
  // Opens the accounting file the argument names ("#z" when blank) and checks that it is
  // a year file; -206 otherwise.
  bool OpenFile(const std::string& args, int n);
  bool SingleValue(const std::string& sql, double& value);
  // Results have up to six decimals and no padding zeros are asked for; the return value 1 lets
  // callers end with this call.
  int Number(double value, std::string& result, int& type) {
    result = FetchNumberText(value, 0, 6);
    type = kNumberResult;
    return 1;
  }
  // Keeps an error code that is already set, since it is more exact than the general type error,
  // and returns -1 for the caller to pass on.
  int Failed() {
    if (calc_.ErrorCode() == 0) calc_.SetErrorCode(calc_error::kType);
    return -1;
  }

  CCaculateChild& calc_;
  const std::string& name_;
};

// Splits a code such as 1001\\5 into "1001", "" and "5". The blank part adds no condition but
// keeps its place, so "5" is matched against KNO1 and fields becomes 3.
bool Fetch::CodeCondition(const std::string& argument, std::string& condition, int& fields) {
  std::string code = Trimmed(argument);
  // A code outside the plain pattern characters, or one quoted text, is evaluated first.
  const bool quoted = code.size() >= 2 && code.front() == '"' && code.back() == '"' &&
                      code.find('"', 1) == code.size() - 1;
  if (quoted || code.find_first_not_of("0123456789-\\;*?\"") != std::string::npos) {
    std::string value;
    int valueType = kTypeAny;
    if (!calc_.EvaluateNested(code, value, &valueType, false, false)) return false;
    code = value;
  }
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = code.find('\\', from);
    parts.push_back(code.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    // Checked while splitting, so that no part can reach past the end of kCodeFields.
    if (parts.size() > kMaxCodeFields) {
      calc_.SetErrorCode(calc_error::kType);
      return false;
    }
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  condition.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (Trimmed(parts[i]).empty()) continue;
    std::string part = Trimmed(parts[i]);
    if (!calc_.BuildPatternCondition(part, kCodeFields[i], i == 0 ? "-" : "")) return false;
    // The trailing " And " lets the callers append the month condition directly; a caller that
    // puts something else behind it must supply a condition too.
    condition += part + " And ";
  }
  if (condition.empty()) {  // no field at all names an account
    calc_.SetErrorCode(calc_error::kType);
    return false;
  }
  // Counts blank parts as well: a code with any "\" gives more than one field and leads to PM.
  fields = static_cast<int>(parts.size());
  return true;
}

bool Fetch::OpenFile(const std::string& args, int n) {
  std::string file = "#z";
  const std::string text = Trimmed(CCaculate::GetArgument(args, n));
  // "#z" is handed on as it stands; any other text is a formula whose value names the file.
  if (!text.empty() && text != "#z" && text != "#Z") {
    int fileType = kTypeAny;
    if (!calc_.EvaluateNested(text, file, &fileType, false, false)) return false;
  }
  if (!calc_.RequireAccountFile(file)) return false;
  CQvDatabase* db = calc_.ChosenDatabase();
  bool yearFile = false;
  try {
    // A year file is recognised by having both tables, P0 and PM, which the sums read.
    yearFile = TableExists(db, "P0") && TableExists(db, "PM");
  } catch (const CQvDbException& e) {
    // A cancelled query is reported as such; other database errors here just mean that the file is
    // not a usable year file.
    if (e.IsCancelled()) return calc_.FailDatabase(name_, e);
    yearFile = false;
  }
  if (!yearFile) {
    calc_.SetErrorCode(fetch_error::kOpenDatabase);
    return false;
  }
  return true;
}

bool Fetch::SingleValue(const std::string& sql, double& value) {
  value = 0;
  // RunModuleQuery supplies the database and gets the function's name; value stays 0 when the
  // query does not finish.
  return calc_.RunModuleQuery(name_, [&](CQvDatabase& db) { value = SqlDouble(&db, sql); });
}

// An unknown code is no error: the result is an empty text and the call still returns 1.
int Fetch::Name(const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCount(args, 1)) return -1;
  std::string code;
  int codeType = 0;
  if (!calc_.EvaluateArgument(args, 0, code, codeType)) return -1;
  result.clear();
  type = kTextResult;
  // The name comes from the year database of the environment, not from a file chosen with
  // OpenFile. With none open the result is empty.
  CQvDatabase* db = formula::Environment().YearDatabase();
  if (db == nullptr || !db->IsOpen()) return 1;
  CZwSubt account(CZwSubt::kAccounts);
  account.KNO() = code;
  const LoadResult read = account.TryLoad(db, 0, true);
  // FailDatabase decides whether the formula goes on: true keeps the empty name as the result,
  // false ends with -1.
  if (read.Failed()) return calc_.FailDatabase(name_, read.Error()) ? 1 : -1;
  if (read.Found()) result = account.NA();
  return 1;
}

int Fetch::Date(const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 0, 1)) return -1;
  formula::CalendarDate date = calc_.Voucher().date;
  // Year 0 marks a voucher without a date; the reference date of the context takes its place.
  if (date.year == 0) date = calc_.DefaultContext().referenceDate;
  const std::string text = Trimmed(CCaculate::GetArgument(args, 0));
  if (text.empty()) {
    // Decimal places keep the parts apart: 5 March 2024 gives 20240000 + 300 + 5 = 20240305. The
    // result is typed as text, while a single part is a number.
    result = std::to_string(date.year * 10000 + date.month * 100 + date.day);
    type = kTextResult;
    return 1;
  }
  std::string number;
  if (!calc_.EvaluateNested(text, number, nullptr, true, false)) return -1;
  // The fraction is cut off, so 1.9 selects the month. Values other than 0 and 1 select the day.
  const int part = formula::TruncateToInt(formula::ReadNumber(number));
  result = std::to_string(part == 0 ? date.year : part == 1 ? date.month : date.day);
  type = kNumberResult;
  return 1;
}

int Fetch::Total(bool debit, const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCount(args, 0)) return -1;
  const formula::VoucherContext& voucher = calc_.Voucher();
  // Totals of the voucher at hand need no query and are written with exactly two decimals.
  result = FetchNumberText(debit ? voucher.debitTotal : voucher.creditTotal, 2, 2);
  type = kNumberResult;
  return 1;
}

int Fetch::ContextText(const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 0, 1)) return -1;
  const formula::VoucherContext& voucher = calc_.Voucher();
  const std::string text = Trimmed(CCaculate::GetArgument(args, 0));
  type = kTextResult;
  if (text.empty()) {
    result = voucher.text;
    return 1;
  }
  std::string number;
  if (!calc_.EvaluateNested(text, number, nullptr, true, false)) return -1;
  const double n = formula::ReadNumber(number);
  // The range is tested before the cast to an index. The negated form also refuses a value that is
  // not a number, and the floor test refuses fractions such as 2.5.
  if (!(n >= 0 && n <= 5) || n != std::floor(n)) return Failed();
  result = voucher.texts[static_cast<std::size_t>(n)];
  return 1;
}

// Sums the lines matching a code, period and file. Names starting with f take one side only, debit
// (f=1) or credit (f=-1); the others net both sides.
int Fetch::LineSum(const std::string& canonical, bool amounts, const std::string& flags, const std::string& args,
                   std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 1, 3)) return -1;
  std::string code;
  int fields = 0;
  if (!CodeCondition(CCaculate::GetArgument(args, 0), code, fields)) return -1;
  // The month mode is 0 for names starting with f or n; otherwise the third letter decides, so
  // "ydc" gives 1 and "ydm" gives 2.
  const int mode = canonical[0] == 'f' || canonical[0] == 'n' ? 0 : canonical[2] == 'c' ? 1 : 2;
  std::string months = ArgumentOr(args, 1, "#y");
  if (!calc_.BuildMonthCondition(months, mode, "TT", kOpeningField)) return -1;
  if (!OpenFile(args, 2)) return -1;
  const std::string column = amounts ? "MY" : "NU";
  // The sub-account code fields are in PM, so a code with more than one field is summed there.
  const std::string table = fields > 1 ? "PM" : "P0";
  std::string sql;
  // Here the side is a condition and the column is summed unsigned. The count test turns the NULL
  // sum of an empty selection into 0.
  if (canonical[0] == 'f') {
    sql = "Select iif(Count(*)>0,Sum(" + column + "),0) From " + table + " Where Mk = '4' And " + code + months +
          " And f=" + (canonical[1] == 'j' ? "1" : "-1") + flags;
  } else {
    // f carries the sign: debits of 500 and credits of 200 give 500 - 200 = 300.
    sql = "Select iif(Count(*)>0,Sum(f*" + column + "),0) From " + table + " Where Mk = '4' And " + code + months +
          flags;
  }
  double value = 0;
  if (!SingleValue(sql, value)) return -1;
  // These names ask for the credit balance, so a net of 300 debit becomes -300.
  if (canonical == "nd" || canonical == "ydc" || canonical == "ydm") value = -value;
  return Number(value, result, type);
}

// Nets each account by itself and then adds only the balances on the wanted side. Items of 300,
// -120 and 50 give 350 for debit and 120 for credit, where LineSum would net them to 230.
int Fetch::SubAccountSum(const std::string& canonical, bool amounts, const std::string& flags,
                         const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 1, 3)) return -1;
  std::string code;
  int fields = 0;
  if (!CodeCondition(CCaculate::GetArgument(args, 0), code, fields)) return -1;
  std::string months = ArgumentOr(args, 1, "#y");
  if (!calc_.BuildMonthCondition(months, canonical[2] == 'c' ? 1 : 2, "TT", kOpeningField)) return -1;
  if (!OpenFile(args, 2)) return -1;
  const std::string column = amounts ? "MY" : "NU";
  // One sum per item (the account, with its sub-account codes in PM), read in one query.
  const std::string sql =
      fields > 1 ? "Select Sum(F*" + column + ") From PM WHERE MK = '4' AND " + code + months + flags +
                       " Group By KNO,KNO0,KNO1,KNO2,KNO3,KNO4"
                 : "Select Sum(F*" + column + ") From P0 WHERE MK = '4' AND " + code + months + flags + " Group By KNO";
  double total = 0;
  const bool debit = canonical[1] == 'j';
  const bool done = calc_.RunModuleQuery(name_, [&](CQvDatabase& db) {
    QV_Dbset rs(0, 1, 0, &db);
    rs.m_dNames = {"Expr1000"};
    rs.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const double item = ReadValue(rs, 0);
      // Balances within 1e-6 of zero are treated as rounding remainders and left out.
      if (debit && item > 1e-6) total += item;
      // Subtracting a negative balance makes the credit total positive.
      if (!debit && item < -1e-6) total -= item;
    }
  });
  if (!done) return -1;
  return Number(total, result, type);
}

// Sums one account over the vouchers in which another account occurs. The first query lists those
// vouchers; a second one, run for each of them, sums the other account's lines.
int Fetch::Exchanged(const std::string& letters, const std::string& flags, const std::string& args,
                     std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 2, 4)) return -1;
  std::string a = Trimmed(CCaculate::GetArgument(args, 0));
  std::string b = Trimmed(CCaculate::GetArgument(args, 1));
  if (!calc_.BuildPatternCondition(a, "KNO", "-") || !calc_.BuildPatternCondition(b, "KNO", "-")) return -1;
  std::string months = ArgumentOr(args, 2, "#y");
  if (!calc_.BuildMonthCondition(months, 0, "TT", kOpeningField)) return -1;
  if (!OpenFile(args, 3)) return -1;
  // With d = 1 the vouchers of a are listed and the lines of b summed; with d = -1 it is the other
  // way round.
  const int d = letters == "tld" || letters == "tlld" ? -1 : 1;
  const std::string& listing = d == 1 ? a : b;
  const std::string& summed = d == 1 ? b : a;
  // Names starting with "tll" net both sides of the summed account, the others take only lines
  // with F = -d. For those the factor (abs(F)-d*F)/2 is 1: d = 1 and F = -1 give (1+1)/2, so MY
  // counts in full and positive.
  const bool net = letters.rfind("tll", 0) == 0;
  const std::string head =
      net ? "Select iif(Count(*)>0,Sum(" + std::to_string(-d) + "*F*MY),0) From P0 Where " + summed + " And "
          : "Select iif(Count(*)>0,Sum((abs(F)-(" + std::to_string(d) + "*F))*MY)/2,0) From P0 Where " + summed +
                " And F=" + std::to_string(-d) + " And ";
  double total = 0;
  const bool done = calc_.RunModuleQuery(name_, [&](CQvDatabase& db) {
    // The vouchers are collected first, so the listing record set is closed by its own block
    // before the sums are run.
    std::vector<std::pair<std::string, std::string>> vouchers;
    {
      QV_Dbset rs(0, 0, 2, &db);
      rs.m_strNames = {"TT", "Cer"};
      // Distinct matters: a voucher with several matching lines would otherwise be summed once for
      // each. The digit flags narrow this list, not the summed lines.
      rs.Open("Select Distinct TT,Cer From P0 Where MK='4' And " + months + " And " + listing + flags);
      for (; !rs.IsEOF(); rs.MoveNext()) vouchers.emplace_back(rs.m_strValues[0], rs.m_strValues[1]);
    }
    // The total is rounded to cents after each voucher, so binary remainders do not build up over
    // a long list.
    for (const auto& [month, number] : vouchers)
      total = RoundTo(total + SqlDouble(&db, head + "TT=? And Cer=?", {month, number}), 2);
  });
  if (!done) return -1;
  return Number(total, result, type);
}

// Gives the net of one account without the vouchers it shares with the other, by building a
// formula from two simpler functions. If b has a net debit of 1000, of which 200 is in vouchers
// with a, n gives 1000 and tll gives -200, so the result is 800.
int Fetch::ExchangeExpression(const std::string& letters, const std::string& args, std::string& result, int& type) {
  if (!calc_.CheckArgCountRange(args, 2, 4)) return -1;
  const std::string a = Trimmed(CCaculate::GetArgument(args, 0));
  const std::string b = Trimmed(CCaculate::GetArgument(args, 1));
  // The defaults are written out because the period and file take different argument positions in
  // the two inner functions.
  const std::string m = ArgumentOr(args, 2, "#y");
  const std::string z = ArgumentOr(args, 3, "#z");
  const bool credit = letters == "kd" || letters == "dk";
  const std::string text = credit ? "nd(" + a + "," + m + "," + z + ")+tlld(" + a + "," + b + "," + m + "," + z + ")"
                                  : "n(" + b + "," + m + "," + z + ")+tll(" + a + "," + b + "," + m + "," + z + ")";
  std::string number;
  if (!calc_.EvaluateNested(text, number, nullptr, true, false)) return -1;
  return Number(formula::ReadNumber(number), result, type);
}

}  // namespace

// Commas and blanks are removed so that the text can be read back as a number inside a formula:
// "1,234.50" becomes "1234.50". An empty text becomes "0".
std::string FetchNumberText(double value, int minDecimals, int maxDecimals) {
  std::string text = FormatNumber(value, 0, minDecimals, maxDecimals, true);
  std::string out;
  for (char c : text)
    if (c != ',' && c != ' ') out += c;
  return out.empty() ? "0" : out;
}

int EvalAccountingFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                           std::string& result, int& resultType) {
  Fetch fetch(calc, name);
  try {
    // These names are compared whole, before digits are split off, so they accept no digit flags.
    if (name == "kjkm") return fetch.Name(args, result, resultType);
    if (name == "pzt") return fetch.Date(args, result, resultType);
    if (name == "p" || name == "jp" || name == "pj") return fetch.Total(true, args, result, resultType);
    if (name == "dp" || name == "pd") return fetch.Total(false, args, result, resultType);
    if (name == "pk") return fetch.ContextText(args, result, resultType);

    std::string letters = name;
    std::string digits;
    // A name that cannot be split is not an accounting function; 0 tells the caller so without
    // setting an error.
    if (!CCaculateChild::SplitCodeDigits(letters, digits)) return 0;
    std::string flags;
    for (char digit : digits) {
      flags += flags.empty() ? "" : " Or ";
      flags += std::string("bz='") + digit + "'";
    }
    // The brackets hold the alternatives together, as And binds tighter than Or. Digits "13" give
    // " And (bz='1' Or bz='3')".
    if (!flags.empty()) flags = " And (" + flags + ")";

    if (letters == "k" || letters == "kj" || letters == "kd" || letters == "jk" || letters == "dk")
      return fetch.ExchangeExpression(letters, args, result, resultType);
    // The tl names must be settled here, because further down a canonical name starting with t is
    // taken for a sum by account.
    if (letters.rfind("tl", 0) == 0) {
      if (letters != "tl" && letters != "tlj" && letters != "tld" && letters != "tll" && letters != "tllj" &&
          letters != "tlld")
        return 0;
      return fetch.Exchanged(letters, flags, args, result, resultType);
    }
    std::string canonical = letters;
    // The check result also picks the column: 1 means amounts (MY), other values from 0 up mean
    // NU. A negative one marks an unknown name.
    const int lowerCase = CCaculateChild::CheckAmountCode(canonical);
    if (lowerCase < 0) return 0;
    if (canonical[0] == 't') return fetch.SubAccountSum(canonical, lowerCase == 1, flags, args, result, resultType);
    return fetch.LineSum(canonical, lowerCase == 1, flags, args, result, resultType);
  } catch (const CQvDbException& e) {
    // Database errors not caught further down end here and become -1, so they do not leave the
    // evaluator as exceptions.
    calc.FailDatabase(name, e);
    return -1;
  }
}

}  // namespace qvacc
