#pragma once
// One row of the department budget table BmYs: a unit's (DNO) row of a form (nForm) with
// the budget account (bs0), its name (bs1), three item texts (bs2 to bs4) and 25 value
// columns (bd0 to bd24), and the table's reads and writes.
//
// Conventions: values reach SQL bound. A unit prefix is a code of digits only; a prefix
// with any other character matches no row (it never becomes a wildcard). Engine errors
// raise CQvDbException; they are never read as "no rows".

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

namespace qvind {
/// The document kind of the department budget table.
inline constexpr int kDeptBudgetKind = 235;
/// bs1 of every real row in a table loaded with totals; inserted rows keep bs1 empty.
inline constexpr const char* kRealRowMark = "实体行";
/// Whether a unit prefix may be used: empty (every unit) or 1 to 16 digits.
[[nodiscard]] bool IsUnitPrefix(std::string_view prefix);
}  // namespace qvind

class CDeptBudgetRecord {
 public:
  static constexpr int kTexts = 5;
  static constexpr int kNumbers = 25;

  CDeptBudgetRecord() { Clear(); }
  virtual ~CDeptBudgetRecord() = default;
  CDeptBudgetRecord(const CDeptBudgetRecord&) = default;
  CDeptBudgetRecord& operator=(const CDeptBudgetRecord&) = default;
  bool operator==(const CDeptBudgetRecord&) const = default;

  void Clear();
  /// True when bs2, bs3 and bs4 are all empty.
  [[nodiscard]] bool HasNoItems() const;
  /// True when every value is at most 0.0000001 in absolute value (such a row is not stored).
  [[nodiscard]] bool HasNoValue() const;

  /// Inserts this row with every value bound at full precision; a row without a value
  /// is not written (false). Engine errors raise.
  bool Insert(CQvDatabase& db) const;
  /// Insert for every row, in order. Engine errors raise at the first row refused; the
  /// caller's transaction decides what stays.
  static void InsertRows(const std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db);
  /// Deletes the rows of the kind and form whose unit begins with the prefix (the whole
  /// form for an empty prefix; nothing for a prefix that is not digits). Returns the rows deleted.
  static int DeleteRows(int kind, int form, const std::string& unitPrefix, CQvDatabase& db);

  /// Appends rows of BmYs. Detail form (totals false): every row of the selection. Totals
  /// form: one row per (kind, form, bs0 to bs4) with the values summed, nr 0 and DNO
  /// empty. `where` is a complete clause (with "Where") whose "?" take `params`; `order`
  /// a complete "Order By" clause or empty. Returns the rows appended.
  static int LoadRows(bool totals, const std::string& where, const qvdb::SqlParams& params, const std::string& order,
                      std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db);
  /// The detail rows of one form of the units under the prefix, by account, items and
  /// row number.
  static int LoadUnitRows(int kind, int form, const std::string& unitPrefix, std::vector<CDeptBudgetRecord>& rows,
                          CQvDatabase& db);
  /// The rows of one form as the table shows them: the detail rows, or with totals the
  /// rows summed over the units, marked real, with their parent and subtotal rows
  /// inserted and summed (rounded to `decimals`). `parentOf` gives an account's parent
  /// code (the level above; the group digit for a first-level code). Returns the count.
  static int LoadTable(bool totals, int decimals, int kind, int form, const std::string& unitPrefix,
                       std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db,
                       const std::function<std::string(const std::string&)>& parentOf);
  /// The distinct (form, unit) pairs of the table, by form and unit. Returns the count.
  static int ListFormsAndUnits(std::vector<std::string>& units, std::vector<int>& forms, CQvDatabase& db);
  /// Rows of the kind, of one form (form -1: every form), of the units under the prefix
  /// (0 for a prefix that is not digits).
  [[nodiscard]] static long CountRows(int kind, int form, const std::string& unitPrefix, CQvDatabase& db);

  /// Inserts, into rows sorted by account, a blank row before each group of rows for the
  /// parent accounts not present and for a subtotal over the items of an account.
  /// Returns the new count.
  static int InsertParentRows(std::vector<CDeptBudgetRecord>& rows,
                              const std::function<std::string(const std::string&)>& parentOf);
  /// Fills every inserted row (bs1 empty) with the sums of the real rows under it,
  /// rounded to `decimals` after each addition. Returns the count.
  static int SumSubtotals(int decimals, std::vector<CDeptBudgetRecord>& rows);

  /// "235:0;3+236:1" into "iif(nForm=235,bd0+bd3,0)+iif(nForm=236,bd1,0)" (blanks
  /// removed). Besides form:columns terms the text may hold only numbers, + - * / and
  /// parentheses; a ":" without a form before it, a term without a column, a column
  /// above 24 or any other character fails (false, text unchanged).
  [[nodiscard]] static bool TranslateFormula(std::string& formula);
  /// One sum per (unit, account) of the translated formula over the rows of the units
  /// under the prefix, by unit and account, for the indicator rows made from the
  /// department budget: sums below 0.000001 in absolute value and rows without a unit
  /// or account are left out. An empty formula gives no sums (true); a formula that does
  /// not translate gives false. Engine errors raise.
  struct UnitAccountSum {
    std::string unit;
    std::string account;
    double amount = 0;
    bool operator==(const UnitAccountSum&) const = default;
  };
  [[nodiscard]] static bool SumByUnitAndAccount(const std::string& formula, const std::string& unitPrefix,
                                                std::vector<UnitAccountSum>& sums, CQvDatabase& db);
  /// One term "form:c1;c2" into "iif(nForm=form,bdc1+bdc2,0)"; false without a form or
  /// a column.
  [[nodiscard]] static bool TranslateFormCell(std::string& cell);

  int nFlag = 0;
  int nForm = 0;
  int nr = 0;
  std::string DNO;
  std::array<std::string, kTexts> texts;
  std::array<double, kNumbers> numbers{};
};
