#pragma once
// The evaluator the programs use. Beyond the variables of CVarCaculate it answers the
// functions a formula of this system may call:
//
//   zw()                       the open year data file's path
//   bb / qvn / bsj ([report])  a report's designation, its report file, its sub-table
//   rownum / colnum ([report]) a report's size
//   co([kind[, file]])         the unit's entries of a data file (kind 3: the operator)
//   sql(query[, kind[, file]]) one value of a read-only query on a data file
//   day(year, month)           the days of a month
//
// and offers every other name to the modules through the installed environment; a name
// no module answers fails with -7. Reports are held in file contexts: the default report
// (the one being calculated), the current one (located last) and five parallel ones.
//
// Formulas come in report files from other units, so nothing a formula names is
// trusted: queries run read-only under a work limit, files are opened only when they
// are existing data files, and no exception leaves an evaluation.
//
// What nested evaluators share with the top-level one: the variable table, the report
// contexts (copied on change), the chosen database and the fetch cache of opened data
// files and read reports (see fetch_cache.h). The cache lives as long as the top-level
// evaluator, or as its caller keeps it (UseFetchCache); ForgetFetchedData lets it go
// when the data may have changed.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "formula/fetch_cache.h"
#include "formula/formula_file_context.h"
#include "formula/var_caculate.h"
#include "formula/voucher_context.h"

class CQvDatabase;
class CQvDbException;

// Error codes of the program formula functions.
namespace fetch_error {
inline constexpr int kArea = -200;            // "报表区域参数出错！"
inline constexpr int kNoDefaultReport = -201; // "未设置默认报表！"
inline constexpr int kNoReport = -202;        // "无此报表！"
inline constexpr int kTwoFiles = -203;        // "文件名参数不能多于两个文件！"
inline constexpr int kOpenDatabase = -206;    // "打开数据库失败！"
inline constexpr int kMonth = -207;           // "月参数出错！"
inline constexpr int kBlock = -208;           // "不能使用块参数！"
inline constexpr int kParallel = -209;        // "不能使用并列参数！"
inline constexpr int kSameEntries = -210;     // "同类分录出错！"
inline constexpr int kDefaultReport = -211;   // "默认表名出错！"
inline constexpr int kDefaultFile = -212;     // "默认账务文件名出错！"
inline constexpr int kQuery = -213;           // "数据查询出错：" and the database layer's text
inline constexpr int kStopped = -214;         // the person stopped a wait for another program
                                              // (取消): the layer's sentence alone
}  // namespace fetch_error

class CCaculateChild : public CVarCaculate {
 public:
  /// Virtual-machine steps one sql() or co() query may take: seconds of work at most.
  static constexpr long long kDefaultQueryWorkLimit = 200'000'000;
  /// Bytes one text, blob or row of such a query may hold.
  static constexpr int kQueryLengthLimit = 16 << 20;
  static constexpr int kParallelContexts = 5;

  CCaculateChild();
  ~CCaculateChild() override;

  std::unique_ptr<CCaculate> CreateObject() const override;
  /// The functions above, then the modules, then -7. Exceptions of the database layer
  /// and of modules end as errors (-213 with the layer's text, -19 for the work limit,
  /// -214 for a wait the person stopped).
  bool CallFunction(const std::string& name, const std::string& arguments, std::string& value, int& type) override;
  /// Shares the variables, report contexts, group cell, chosen database, query limit and
  /// fetch cache with the fresh evaluator.
  void CopyContext(CCaculate& to) const override;
  void CopyError(const CCaculate& from) override;
  /// Loads the default report named by "#d" unless one is held: a missing "#d" is no
  /// error (the default stays empty); "#d" that cannot be evaluated fails -212, a report
  /// that cannot be read -211 (-214 when the person stopped a wait for it).
  bool Prepare() override;
  /// The texts of the codes above alone (no "name：" prefix), -16 and -17 likewise;
  /// other codes as the base gives them.
  bool GetError(int& code, std::string& text, int& position) override;
  /// The database layer's text of the last -213 or -214 failure.
  [[nodiscard]] const std::string& ErrorDetail() const { return errorDetail_; }
  /// The last failure was a wait for another program that the person stopped (取消,
  /// -214): his choice, not an error of the formula; its text is the layer's sentence
  /// that nothing was written. A run over many formulas ends there (each further one
  /// would wait anew).
  [[nodiscard]] bool Stopped() const { return ErrorCode() == fetch_error::kStopped; }
  /// Fails with -213 and the detail text (a module's fetch that met a database error
  /// names itself in the detail).
  bool FailQuery(const std::string& detail) { return FailWithDetail(fetch_error::kQuery, detail); }
  /// Fails as a module's fetch `name` that met the database layer's error: -214 with the
  /// layer's sentence for a wait the person stopped, else -213 with "name：" and its text.
  bool FailDatabase(const std::string& name, const CQvDbException& e);

  // ---- the voucher being generated ----
  /// Copied into nested evaluators by CopyContext.
  [[nodiscard]] const formula::VoucherContext& Voucher() const { return voucher_; }
  formula::VoucherContext& MutableVoucher() { return voucher_; }

  // ---- databases ----
  /// The database the next query runs on when no file or variable "#z" says otherwise
  /// (the table documents set their own); null: none.
  void SetDatabase(CQvDatabase* db);
  [[nodiscard]] CQvDatabase* ChosenDatabase() const { return chosen_.get(); }
  /// Chooses the database for a file named in a formula: the year file itself, the
  /// accounting file named by "#z" (the text "#z" or its value), or another data file.
  /// Without a variable "#z" the text "#z" keeps the choice. False when the file cannot
  /// be opened (or "#z" cannot be evaluated: -211).
  bool OpenAccountFile(const std::string& file);
  /// OpenAccountFile; a failure, or no database chosen afterwards, fails -206.
  bool RequireAccountFile(const std::string& file);
  void SetQueryWorkLimit(long long steps) { queryWorkLimit_ = steps; }
  /// Runs work on the chosen database (RequireAccountFile first) under the query guard
  /// of sql(): a database error fails -213 with "<function>：" and the layer's text, the
  /// work limit -19. Nothing is raised.
  template <class Work>
  bool RunModuleQuery(const std::string& function, Work&& work) {
    return RunGuardedNamed(function, [&](CQvDatabase& db) { work(db); });
  }
  /// Lets every opened data file and read report go; later fetches read them again.
  void ForgetFetchedData() { Cache().Clear(); }
  [[nodiscard]] formula::FetchCache& Cache() const;
  /// Fetches through `cache` from now on, a cache the caller carries from one evaluator
  /// to the next (FetchCache::CarryOver). Called on a top-level evaluator before it
  /// evaluates; the nested evaluators it makes afterwards share the cache.
  void UseFetchCache(std::shared_ptr<formula::FetchCache> cache) { cache_ = std::move(cache); }

  // ---- report contexts ----
  [[nodiscard]] const CFormulaFileContext& DefaultContext() const { return SharedContexts().items[kDefault]; }
  [[nodiscard]] const CFormulaFileContext& CurrentContext() const { return SharedContexts().items[kCurrent]; }
  [[nodiscard]] const CFormulaFileContext& ParallelContext(int i) const {
    return SharedContexts().items[kParallel + i];
  }
  /// For changing a context (the owner attaches the report being calculated as the
  /// default one and sets its position numbers).
  CFormulaFileContext& MutableDefaultContext() { return Contexts().items[kDefault]; }
  CFormulaFileContext& MutableCurrentContext() { return Contexts().items[kCurrent]; }
  /// Stores one result into the default report (column, row from 0; nothing outside its
  /// grid), so later formulas read it. The cell array is written in place: it is copied
  /// only when something other than this evaluator's contexts holds it (once; the copy
  /// then belongs to the contexts alone), never per result. Contexts of this evaluator
  /// that show the same array (the current report located as the default one) see the
  /// new text too.
  void SetDefaultCellText(int column, int row, std::string text);
  /// The array SetDefaultCellText writes in place, row by row over `columns` columns and
  /// `rows` rows, for
  /// a caller storing many results between evaluations: the same as SetDefaultCellText
  /// for a cell inside the grid. Null when SetDefaultCellText would copy the array first
  /// (or there is none). Valid until the evaluator evaluates again or its default report
  /// is replaced.
  [[nodiscard]] std::vector<std::string>* DefaultCellsInPlace(int& columns, int& rows);
  /// Lets SetDefaultCellText write the default report's array in place from the first
  /// result on, without the copy it makes of an array from elsewhere: `cells` must be the
  /// array the default context holds, made by the caller as a mutable vector (one held
  /// outside this evaluator's contexts too is still copied before the first write).
  void OwnDefaultCells(const std::shared_ptr<std::vector<std::string>>& cells);
  /// The default report's cells: moved out of an array SetDefaultCellText writes in place
  /// (the contexts then show an empty report), copied from any other. For taking the
  /// results once a calculation is over.
  [[nodiscard]] std::vector<std::string> TakeDefaultCells();
  /// Sets the reference date of all seven contexts.
  void SetReferenceDate(const formula::CalendarDate& date);
  /// Makes the current context hold the designated report: the default report, a
  /// parallel one, or one read (and kept) now, completed against the default report's
  /// designation. A report it displaces moves to a parallel context. False with -202
  /// when it cannot be read.
  bool FindFileContext(const std::string& designation);
  /// Locates again a report this evaluator located before under `designation` (and under
  /// the same default report), `located` being what that located: the contexts change as
  /// FindFileContext(designation) changes them, and where FindFileContext would read the
  /// report, `located` is taken. The designation is neither parsed, completed nor looked up
  /// again: for a caller that turns between the same few reports in every formula of a run
  /// (F5's quick path), each report read once in the run.
  void LocateAgain(const std::string& designation, const CFormulaFileContext& located);
  /// Locates the designated report as an evaluation nested in this one (a function's
  /// argument, with copies of this evaluator's contexts) would: `found` receives the
  /// report located, and this evaluator's contexts stay as they were. False, with the
  /// error FindFileContext sets, when it cannot be read.
  bool FindFileContextApart(const std::string& designation, CFormulaFileContext& found);
  /// "A1" … "ZZ999": one or two upper-case letters and one to three digits (row from 1)
  /// into (column, row) from 0; anything else fails -200.
  bool ParseCellRef(const std::string& reference, int cell[2]);
  /// One cell ("B2") or a range ("A1:C3") into its first and last cell; -200.
  bool LocateArea(const std::string& area, int first[2], int last[2]);
  /// The cell sum() and count() of the report functions are visiting.
  [[nodiscard]] int GroupColumn() const { return groupColumn_; }
  [[nodiscard]] int GroupRow() const { return groupRow_; }
  void SetGroupCell(int column, int row) {
    groupColumn_ = column;
    groupRow_ = row;
  }

  // ---- fetch conditions and amount codes (for the modules' fetch functions) ----
  /// "3", "5:2" (exchanged to 2, 5), "" (0, 0): digits only, ":" neither first nor last;
  /// else -207.
  bool ParseMonthRange(const std::string& text, int months[2]);
  /// Mode 0 (months equal to or between), 1 (before a month) or 2 (up to a month): the
  /// argument (";"-separated parts, each evaluated) becomes a Jet condition on `field`,
  /// e.g. "(MM='03')", "((MM>='01' AND MM<='03'))", "(MM='01' OR MM='04')". With an
  /// opening field, mode 1 counts the month's opening entries as before it and mode 0
  /// leaves them out. -208 for a range and -209 for parts where the mode has none.
  bool BuildMonthCondition(std::string& argument, int mode, const std::string& field, const std::string& openingField);
  /// Account patterns ("101;102", "1*1", evaluated parts) into a Jet condition on `field`:
  /// each code matches itself and, with the level suffix ("-"), its lower levels, or
  /// without one every code that begins with it.
  bool BuildPatternCondition(std::string& argument, const std::string& field, const std::string& levelSuffix);
  /// Normalises an amount code ("f" → "fj", "yc" → "yjc"): -1 when invalid, otherwise
  /// 1 when the code had no upper-case letter and 0 when it had.
  static int CheckAmountCode(std::string& code);
  /// Splits "yj12" into "yj" and "12"; false when the part from the first digit on is
  /// not all digits.
  static bool SplitCodeDigits(std::string& code, std::string& digits);

 protected:
  /// For CreateObject of this class and derived ones: a fresh evaluator for a nested
  /// evaluation makes no report contexts or fetch cache of its own, since CopyContext
  /// gives it the caller's (made on first use when it gets none).
  struct NestedTag {};
  explicit CCaculateChild(NestedTag);

 private:
  enum { kDefault = 0, kCurrent = 1, kParallel = 2, kContextCount = 2 + kParallelContexts };
  struct ContextSet {
    std::array<CFormulaFileContext, kContextCount> items;
  };
  // The contexts for reading (made when there are none yet).
  const ContextSet& SharedContexts() const;
  // Whether the default report's array is this evaluator's own, held by its contexts alone.
  [[nodiscard]] bool WritesDefaultCellsInPlace() const;
  // The contexts for changing: a private copy first when nested evaluators share them.
  ContextSet& Contexts();

  // FindFileContext, taking `located` (when not null) where it would read the report.
  bool Locate(const std::string& designation, const CFormulaFileContext* located);
  bool Dispatch(const std::string& name, const std::string& arguments, std::string& value, int& type);
  bool FnZw(const std::string& arguments, std::string& value, int& type);
  bool FnReport(int which, const std::string& arguments, std::string& value, int& type);
  bool FnCo(const std::string& arguments, std::string& value, int& type);
  bool FnSql(const std::string& arguments, std::string& value, int& type);
  // Runs fetch work on the chosen database under the query guard; database errors end
  // as -19 or -213.
  template <class Work>
  bool RunGuarded(Work&& work);
  bool RunGuardedNamed(const std::string& function, const std::function<void(CQvDatabase&)>& work);
  bool FailWithDetail(int code, const std::string& detail);
  // Evaluates one part of a condition argument in a fresh evaluator.
  bool EvaluatePart(const std::string& text, std::string& value);

  mutable std::shared_ptr<ContextSet> contexts_;
  // The default report's cell array SetDefaultCellText made and may write in place.
  std::weak_ptr<const std::vector<std::string>> ownedDefaultCells_;
  std::shared_ptr<CQvDatabase> chosen_;
  mutable std::shared_ptr<formula::FetchCache> cache_;
  std::string errorDetail_;
  formula::VoucherContext voucher_;
  long long queryWorkLimit_ = kDefaultQueryWorkLimit;
  int groupColumn_ = 0;
  int groupRow_ = 0;
};
