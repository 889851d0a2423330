/*
 * Answers the program's own formula functions and chooses the database their queries run on.
 * CallFunction passes a name to Dispatch, which tries the functions implemented here, then the
 * installed modules, then the base class. Queries first settle the chosen database through
 * RequireAccountFile and then run in RunGuarded, which turns database exceptions into error codes.
 * Nested evaluators receive the report contexts, chosen database and fetch cache through
 * CopyContext, and their error detail is taken back through CopyError. Errors for exhausted
 * resources or a stopped wait pass through the steps that would otherwise put their own code in
 * place.
 */
#include "formula/caculate_child.h"

#include <new>

#include "formula/formula_environment.h"
#include "formula/formula_numbers.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"

namespace {

// The aliasing constructor with an empty owner gives a pointer that never deletes the database.
// Copies of it do not extend the database's life either, so whoever passed it in must keep it
// alive while it stays chosen. Null gives an empty pointer.
std::shared_ptr<CQvDatabase> NotOwned(CQvDatabase* db) {
  return db ? std::shared_ptr<CQvDatabase>(std::shared_ptr<CQvDatabase>(), db) : nullptr;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The text "#z" that stands for the accounting file named by the variable "#z".
bool IsAccountFileMark(std::string_view file) {
  // Only spaces and tabs at the ends are dropped, so " #Z " counts as the mark while "#z1" does
  // not.
  std::string_view t = file;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return EqualsNoCase(t, "#z");
}

// The column a single-value query's expression is read under.
constexpr const char* kValueColumn = "Expr1000";

// Errors that end the evaluation as they are, never replaced by the error of the step
// that met them: the evaluator's resources ran out, or the person stopped a wait for
// another program.
bool IsKeptError(int code) {
  return code == calc_error::kTooDeep || code == calc_error::kTooComplex || code == fetch_error::kStopped;
}

}  // namespace

CCaculateChild::CCaculateChild()
    : contexts_(std::make_shared<ContextSet>()), cache_(std::make_shared<formula::FetchCache>()) {}

// Leaves the contexts and the cache null, so a nested evaluation does not build objects that
// CopyContext replaces at once.
CCaculateChild::CCaculateChild(NestedTag) {}

CCaculateChild::~CCaculateChild() = default;

std::unique_ptr<CCaculate> CCaculateChild::CreateObject() const {
  // The tagged constructor is protected, so std::make_unique could not call it.
  return std::unique_ptr<CCaculate>(new CCaculateChild(NestedTag{}));
}

formula::FetchCache& CCaculateChild::Cache() const {
  if (!cache_) cache_ = std::make_shared<formula::FetchCache>();
  return *cache_;
}

// The contexts and the cache are made here first if still missing. Otherwise both evaluators would
// hold null and each would later make its own, sharing nothing. A target of another class gets
// only what the base copies. The error detail is not handed down; it travels the other way, in
// CopyError.
void CCaculateChild::CopyContext(CCaculate& to) const {
  CVarCaculate::CopyContext(to);
  auto* child = dynamic_cast<CCaculateChild*>(&to);
  if (!child) return;
  (void)SharedContexts();
  child->contexts_ = contexts_;
  child->chosen_ = chosen_;
  (void)Cache();
  child->cache_ = cache_;
  child->queryWorkLimit_ = queryWorkLimit_;
  child->voucher_ = voucher_;
  child->groupColumn_ = groupColumn_;
  child->groupRow_ = groupRow_;
}

// The code alone does not carry the text of -213 and -214, so the detail has to move with it or
// GetError would show an empty or older one.
void CCaculateChild::CopyError(const CCaculate& from) {
  CVarCaculate::CopyError(from);
  if (auto* child = dynamic_cast<const CCaculateChild*>(&from)) errorDetail_ = child->errorDetail_;
}

bool CCaculateChild::FailWithDetail(int code, const std::string& detail) {
  errorDetail_ = detail;
  return Fail(code);
}

bool CCaculateChild::FailDatabase(const std::string& name, const CQvDbException& e) {
  if (e.IsCancelled()) return FailWithDetail(fetch_error::kStopped, e.Message());
  return FailQuery(name + "：" + e.Message());
}

// ---------------------------------------------------------------------------------------
// Errors

bool CCaculateChild::GetError(int& code, std::string& text, int& position) {
  // The base fills in the code first, since the switch depends on it; the text is then replaced
  // only for the codes listed, and the return value stays the base's.
  const bool failed = CCaculate::GetError(code, text, position);
  switch (code) {
    case fetch_error::kArea: text = "报表区域参数出错！"; break;
    case fetch_error::kNoDefaultReport: text = "未设置默认报表！"; break;
    case fetch_error::kNoReport: text = "无此报表！"; break;
    case fetch_error::kTwoFiles: text = "文件名参数不能多于两个文件！"; break;
    case fetch_error::kOpenDatabase: text = "打开数据库失败！"; break;
    case fetch_error::kMonth: text = "月参数出错！"; break;
    case fetch_error::kBlock: text = "不能使用块参数！"; break;
    case fetch_error::kParallel: text = "不能使用并列参数！"; break;
    case fetch_error::kSameEntries: text = "同类分录出错！"; break;
    case fetch_error::kDefaultReport: text = "默认表名出错！"; break;
    case fetch_error::kDefaultFile: text = "默认账务文件名出错！"; break;
    case fetch_error::kQuery: text = "数据查询出错：" + errorDetail_; break;
    case fetch_error::kStopped: text = errorDetail_; break;
    case calc_error::kDayYear:
    case calc_error::kDayMonth: text = ErrorText(code); break;
    default: break;
  }
  return failed;
}

// ---------------------------------------------------------------------------------------
// Preparation

bool CCaculateChild::Prepare() {
  if (DefaultContext().InUse()) return true;
  std::string designation;
  int type = kTypeNumber;
  // Three outcomes follow: a designation is loaded into the default context, a missing variable
  // clears the error and counts as success, and any other failure becomes -212 unless it is a kept
  // error.
  if (EvaluateNested("#d", designation, &type, false, false)) {
    std::string stopped;
    if (!MutableDefaultContext().Load(designation, &Cache(), &stopped))
      return stopped.empty() ? Fail(fetch_error::kDefaultReport) : FailWithDetail(fetch_error::kStopped, stopped);
    return true;
  }
  if (ErrorCode() == calc_error::kVariable) {
    SetErrorCode(0);
    return true;
  }
  if (IsKeptError(ErrorCode())) return false;
  return Fail(fetch_error::kDefaultFile);
}

// ---------------------------------------------------------------------------------------
// Dispatch

bool CCaculateChild::CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                                  int& type) {
  // Formulas come from other units' report files: whatever a module or the database
  // layer raises ends this evaluation with an error, never leaves it.
  try {
    // The order of the handlers matters: std::bad_alloc derives from std::exception, so caught
    // later it would be reported as a query error (-213) instead of as too complex (-19).
    return Dispatch(name, arguments, value, type);
  } catch (const CQvDbException& e) {
    if (e.IsWorkLimit()) return Fail(calc_error::kTooComplex);
    if (e.IsCancelled()) return FailWithDetail(fetch_error::kStopped, e.Message());
    return FailWithDetail(fetch_error::kQuery, e.Message());
  } catch (const std::bad_alloc&) {
    return Fail(calc_error::kTooComplex);
  } catch (const std::exception& e) {
    return FailWithDetail(fetch_error::kQuery, qvfiles::ExceptionText(e));
  }
}

bool CCaculateChild::Dispatch(const std::string& name, const std::string& arguments, std::string& value, int& type) {
  if (name == "day") return CallBuiltinDay(arguments, value, type);
  if (name == "bb") return FnReport(0, arguments, value, type);
  if (name == "zw") return FnZw(arguments, value, type);
  if (name == "qvn") return FnReport(1, arguments, value, type);
  if (name == "bsj") return FnReport(2, arguments, value, type);
  if (name == "rownum") return FnReport(3, arguments, value, type);
  if (name == "colnum") return FnReport(4, arguments, value, type);
  if (name == "co") return FnCo(arguments, value, type);
  if (name == "sql") return FnSql(arguments, value, type);
  // Modules are asked after the built-in names, so a module cannot replace "sql" or "bb". An
  // answer of 1 means done and 0 means the name is not the module's, which leaves it to the base;
  // any other answer ends the call as failed.
  const int answer = formula::Environment().CallModuleFunction(*this, name, arguments, value, type);
  if (answer == 1) return true;
  if (answer != 0) return false;
  return CCaculate::CallFunction(name, arguments, value, type);
}

// ---------------------------------------------------------------------------------------
// Databases

void CCaculateChild::SetDatabase(CQvDatabase* db) { chosen_ = NotOwned(db); }

// Tries the cheapest match first: the year database, then the database already chosen if its path
// is the same, and only then the cache. A failed open leaves the earlier choice in place and sets
// no code of its own here; RequireAccountFile supplies -206.
bool CCaculateChild::OpenAccountFile(const std::string& file) {
  if (CQvDatabase* year = formula::YearDatabaseNamed(file)) {
    chosen_ = NotOwned(year);
    return true;
  }
  if (chosen_ && chosen_->IsOpen() && formula::NativeFilePath(chosen_->GetName()) == formula::NativeFilePath(file))
    return true;
  std::string name = file;
  if (IsAccountFileMark(file)) {
    int type = kTypeNumber;
    // On success the variable's value replaces the mark in name, and that value is what the cache
    // opens below.
    if (!EvaluateNested("#z", name, &type, false, false)) {
      if (ErrorCode() != calc_error::kVariable)
        return IsKeptError(ErrorCode()) ? false : Fail(fetch_error::kDefaultReport);
      SetErrorCode(0);  // no accounting file named: the choice stays
      return true;
    }
  }
  std::shared_ptr<CQvDatabase> db = Cache().OpenDataFile(name);
  if (!db) return false;
  chosen_ = std::move(db);
  return true;
}

bool CCaculateChild::RequireAccountFile(const std::string& file) {
  if (!OpenAccountFile(file)) return IsKeptError(ErrorCode()) ? false : Fail(fetch_error::kOpenDatabase);
  // Needed even after success: without a variable "#z" OpenAccountFile returns true and keeps the
  // choice, which may be null.
  if (!chosen_ || !chosen_->IsOpen()) return Fail(fetch_error::kOpenDatabase);
  return true;
}

// Dereferences the chosen database unchecked, so callers must have made sure there is one. Only
// database exceptions are caught here; others, such as std::bad_alloc, go on to the caller.
template <class Work>
bool CCaculateChild::RunGuarded(Work&& work) {
  std::shared_ptr<CQvDatabase> db = chosen_;  // kept alive while the query runs
  QueryGuard guard;
  guard.workLimit = queryWorkLimit_;
  guard.lengthLimit = kQueryLengthLimit;
  guard.hiddenColumns = formula::Environment().HiddenColumns();
  try {
    ScopedQueryGuard scope(*db, guard);
    work(*db);
    return true;
  } catch (const CQvDbException& e) {
    if (e.IsWorkLimit()) return Fail(calc_error::kTooComplex);
    if (e.IsCancelled()) return FailWithDetail(fetch_error::kStopped, e.Message());
    return FailWithDetail(fetch_error::kQuery, e.Message());
  }
}

bool CCaculateChild::RunGuardedNamed(const std::string& function,
                                     const std::function<void(CQvDatabase&)>& work) {
  if (!chosen_ || !chosen_->IsOpen()) return Fail(fetch_error::kOpenDatabase);
  const bool done = RunGuarded(work);
  // Only -213 gets the function's name in front; a stopped wait keeps the database layer's
  // sentence alone, and the work limit has no detail.
  if (!done && ErrorCode() == fetch_error::kQuery) errorDetail_ = function + "：" + errorDetail_;
  return done;
}

bool CCaculateChild::FnZw(const std::string& arguments, std::string& value, int& type) {
  if (!CheckArgCount(arguments, 0)) return false;
  CQvDatabase* year = formula::Environment().YearDatabase();
  // With no open year database the result is an empty text, not an error.
  value = year && year->IsOpen() ? year->GetName() : std::string();
  type = kTypeText;
  return true;
}

bool CCaculateChild::FnCo(const std::string& arguments, std::string& value, int& type) {
  if (!CheckArgCountRange(arguments, 0, 2)) return false;
  int kind = 0;
  const std::string kindText = GetArgument(arguments, 0);
  if (!IsBlank(kindText)) {
    std::string number;
    if (!EvaluateNested(kindText, number, nullptr, true, false)) return false;
    kind = formula::TruncateToInt(formula::ReadNumber(number));
  }
  // A missing or blank second argument leaves the mark in place, so the query uses the accounting
  // file or, without that variable, the current choice.
  std::string file = "#z";
  const std::string fileText = GetArgument(arguments, 1);
  if (!IsBlank(fileText)) {
    int fileType = kTypeNumber;
    if (!EvaluateNested(fileText, file, &fileType, false, false)) return false;
  }
  if (!RequireAccountFile(file)) return false;
  value.clear();
  type = kTypeText;
  return RunGuarded([&](CQvDatabase& db) {
    QV_Dbset rs(0, 0, 3, &db);
    rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002"};
    rs.Open("SELECT rtrim(NA),rtrim(KJ),rtrim(T1) FROM SYSTAB");
    // Leaves the value empty when the table has no row. This holds for kind 3 as well, although
    // its text comes from the environment and not from the row.
    if (rs.IsEOF()) return;
    // Any kind other than 1, 2 or 3 gives the first column, so co() and co(7) return the same
    // text.
    switch (kind) {
      case 1: value = rs.m_strValues[1]; break;
      case 2: value = rs.m_strValues[2]; break;
      case 3: value = formula::Environment().OperatorName(); break;
      default: value = rs.m_strValues[0]; break;
    }
  });
}

bool CCaculateChild::FnSql(const std::string& arguments, std::string& value, int& type) {
  if (!CheckArgCountRange(arguments, 1, 3)) return false;
  const int count = CountArguments(arguments);
  std::string query;
  int argType = kTypeNumber;
  if (!EvaluateArgument(arguments, 0, query, argType)) return false;
  if (IsBlank(query)) return Fail(0);
  std::string kind = "0";
  if (count >= 2) {
    std::string given;
    if (!EvaluateArgument(arguments, 1, given, argType)) return false;
    if (!IsBlank(given)) kind = given;
  }
  std::string file = "#z";
  if (count >= 3) {
    std::string given;
    if (!EvaluateArgument(arguments, 2, given, argType)) return false;
    if (!IsBlank(given)) file = given;
  }
  if (!RequireAccountFile(file)) return false;
  // One value as SqlLong, SqlDouble or SqlString read it, except that a NULL (a Sum or
  // Max over no rows) is the empty value like no row at all, not the recordset's marker.
  return RunGuarded([&](CQvDatabase& db) {
    // The kind is compared as text: "0" reads a whole number, "1" a double, and everything else,
    // "2" or "1.0" alike, a string.
    const bool number = kind == "0" || kind == "1";
    // The three counts are the long, double and text columns, and exactly one of them is 1: kind
    // "0" gives 1, 0, 0 and kind "1" gives 0, 1, 0. The name is set on the matching list, and the
    // value is read from that same group below.
    QV_Dbset rs(kind == "0" ? 1 : 0, kind == "1" ? 1 : 0, number ? 0 : 1, &db);
    (kind == "0" ? rs.m_lNames : kind == "1" ? rs.m_dNames : rs.m_strNames) = {kValueColumn};
    rs.Open(query);
    type = number ? kTypeNumber : kTypeText;
    value.clear();
    if (rs.IsEOF() || rs.IsNullColumn(kValueColumn)) return;
    // A whole number of zero becomes the empty value, so a result of 0 looks the same as no row,
    // while 42 gives "42".
    if (kind == "0")
      value = rs.m_lValues[0] == 0 ? std::string() : formula::FormatInt(rs.m_lValues[0]);
    else if (kind == "1")
      value = formula::NumberText(rs.m_dValues[0]);
    else
      value = rs.m_strValues[0];
  });
}
