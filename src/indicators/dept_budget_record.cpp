/*
 * Builds and runs the SQL of the budget table and arranges loaded rows in memory. Loading with
 * totals has a fixed order: rows summed over the units are marked real, blank parent and subtotal
 * rows are put between them, then the blanks are summed. These steps rely on the query's account
 * order and on bs1 telling real rows from inserted ones. Formulas are translated into SQL terms
 * and checked character by character, because they become part of the statement and cannot be
 * bound.
 */
#include "indicators/dept_budget_record.h"

#include <cmath>
#include <iterator>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvind {

// Allowing digits only keeps pattern characters out of the Like condition, where a "*" in the
// prefix would widen a selection or a deletion.
bool IsUnitPrefix(std::string_view prefix) { return prefix.size() <= 16 && IsAllDigits(prefix); }

}  // namespace qvind

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// " And DNO Like ?" with the prefix as a pattern of digits, or nothing for an empty
// prefix. The caller has checked the prefix.
void AppendUnitCondition(std::string& sql, qvdb::SqlParams& params, const std::string& prefix) {
  // Without a prefix no condition on DNO is added, so rows with an empty unit qualify too. Prefix
  // "12" binds "12*", which matches 12 itself and every code below it.
  if (prefix.empty()) return;
  sql += " And DNO Like ?";
  params.emplace_back(prefix + "*");
}

// A database Null arrives as a marker value; it is turned into 0 here so that it never enters a
// sum as a number.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

int Whole(const QV_Dbset& rs, int i) {
  const std::int32_t v = rs.m_lValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullLong ? 0 : v;
}

}  // namespace

void CDeptBudgetRecord::Clear() {
  nFlag = 0;
  nForm = 0;
  nr = 0;
  DNO.clear();
  for (std::string& t : texts) t.clear();
  numbers.fill(0.0);
}

bool CDeptBudgetRecord::HasNoItems() const { return texts[2].empty() && texts[3].empty() && texts[4].empty(); }

bool CDeptBudgetRecord::HasNoValue() const {
  // The comparison is negated so that a NaN, which fails every comparison, counts as a value and
  // the row is not taken for empty.
  for (double v : numbers)
    if (!(std::fabs(v) <= kZeroTolerance)) return false;
  return true;
}

bool CDeptBudgetRecord::Insert(CQvDatabase& db) const {
  if (HasNoValue()) return false;
  std::string sql = "Insert Into BmYs(nFlag,nForm,DNO,nr";
  std::string values = ") Values(?,?,?,?";
  // Column names, placeholders and parameters must grow in the same order, since binding goes by
  // position: four fixed fields, then bs0 to bs4, then bd0 to bd24, 34 in all.
  qvdb::SqlParams params{nFlag, nForm, DNO, nr};
  for (int i = 0; i < kTexts; ++i) {
    sql += FormatString(",bs%d", i);
    values += ",?";
    params.emplace_back(texts[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kNumbers; ++i) {
    sql += FormatString(",bd%d", i);
    values += ",?";
    params.emplace_back(numbers[static_cast<std::size_t>(i)]);
  }
  db.Execute(sql + values + ")", params, dbFailOnError);
  return true;
}

void CDeptBudgetRecord::InsertRows(const std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db) {
  // The result of Insert is ignored on purpose of the storage rule: a row without a value is
  // skipped and the rest still go in.
  for (const CDeptBudgetRecord& row : rows) row.Insert(db);
}

int CDeptBudgetRecord::DeleteRows(int kind, int form, const std::string& unitPrefix, CQvDatabase& db) {
  // Checked before any SQL is built, so a bad prefix deletes nothing instead of falling back to
  // the whole form.
  if (!qvind::IsUnitPrefix(unitPrefix)) return 0;
  std::string sql = "Delete From BmYs Where nFlag=? And nForm=?";
  qvdb::SqlParams params{kind, form};
  AppendUnitCondition(sql, params, unitPrefix);
  return static_cast<int>(db.Execute(sql, params, dbFailOnError));
}

// The field names set on the recordset must match the select list column by column. Computed
// columns have no name of their own and are addressed as Expr plus 1000 plus their zero-based
// position: the constant nr is column 2, Expr1002; the sums are Expr1003 to Expr1027; after bs0 to
// bs4 the empty DNO is column 33, Expr1033. Adding or moving a column shifts all the numbers after
// it.
int CDeptBudgetRecord::LoadRows(bool totals, const std::string& where, const qvdb::SqlParams& params,
                                const std::string& order, std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db) {
  QV_Dbset rs(3, kNumbers, kTexts + 1, &db);
  std::string sql = "Select nFlag,nForm,";
  rs.m_lNames = {"nFlag", "nForm", totals ? "Expr1002" : "nr"};
  sql += totals ? "0" : "nr";
  for (int i = 0; i < kNumbers; ++i) {
    sql += totals ? FormatString(",sum(bd%d)", i) : FormatString(",bd%d", i);
    rs.m_dNames[static_cast<std::size_t>(i)] = totals ? FormatString("Expr%d", 1003 + i) : FormatString("bd%d", i);
  }
  for (int i = 0; i < kTexts; ++i) {
    sql += FormatString(",bs%d", i);
    rs.m_strNames[static_cast<std::size_t>(i)] = FormatString("bs%d", i);
  }
  sql += totals ? ",''" : ",DNO";
  rs.m_strNames[kTexts] = totals ? FormatString("Expr%d", 1003 + kNumbers + kTexts) : "DNO";
  sql += " From BmYs " + where;
  // bs1 is part of the grouping, so one account stored under two names gives two total rows.
  if (totals) {
    sql += " Group By nFlag,nForm";
    for (int i = 0; i < kTexts; ++i) sql += FormatString(",bs%d", i);
  }
  sql += " " + order;
  rs.Open(sql, params);
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++count) {
    CDeptBudgetRecord row;
    row.nFlag = Whole(rs, 0);
    row.nForm = Whole(rs, 1);
    row.nr = Whole(rs, 2);
    for (int i = 0; i < kNumbers; ++i) row.numbers[static_cast<std::size_t>(i)] = Value(rs, i);
    for (int i = 0; i < kTexts; ++i) row.texts[static_cast<std::size_t>(i)] = rs.m_strValues[static_cast<std::size_t>(i)];
    row.DNO = rs.m_strValues[kTexts];
    rows.push_back(std::move(row));
  }
  return count;
}

int CDeptBudgetRecord::LoadUnitRows(int kind, int form, const std::string& unitPrefix,
                                    std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db) {
  if (!qvind::IsUnitPrefix(unitPrefix)) return 0;
  std::string where = "Where nFlag=? And nForm=?";
  qvdb::SqlParams params{kind, form};
  AppendUnitCondition(where, params, unitPrefix);
  // Account order comes first; nr only separates rows with the same account and items.
  return LoadRows(false, where, params, "Order By bs0,bs2,bs3,bs4,nr", rows, db);
}

int CDeptBudgetRecord::LoadTable(bool totals, int decimals, int kind, int form, const std::string& unitPrefix,
                                 std::vector<CDeptBudgetRecord>& rows, CQvDatabase& db,
                                 const std::function<std::string(const std::string&)>& parentOf) {
  if (!totals) return LoadUnitRows(kind, form, unitPrefix, rows, db);
  if (!qvind::IsUnitPrefix(unitPrefix)) return static_cast<int>(rows.size());
  std::string where = "Where nFlag=? And nForm=?";
  qvdb::SqlParams params{kind, form};
  AppendUnitCondition(where, params, unitPrefix);
  // The totals are worked out in a separate vector, so rows the caller already had are neither
  // given parents nor summed.
  std::vector<CDeptBudgetRecord> loaded;
  LoadRows(true, where, params, "Order By bs0,bs2,bs3,bs4", loaded, db);
  // The mark replaces the account name and must be set before parents are inserted: afterwards an
  // empty bs1 is the only sign of an inserted row.
  for (CDeptBudgetRecord& row : loaded) row.texts[1] = qvind::kRealRowMark;
  InsertParentRows(loaded, parentOf);
  SumSubtotals(decimals, loaded);
  rows.insert(rows.end(), loaded.begin(), loaded.end());
  return static_cast<int>(rows.size());
}

int CDeptBudgetRecord::ListFormsAndUnits(std::vector<std::string>& units, std::vector<int>& forms,
                                         CQvDatabase& db) {
  QV_Dbset rs(1, 0, 1, &db);
  rs.m_lNames[0] = "nForm";
  rs.m_strNames[0] = "DNO";
  // No kind is filtered, so pairs of every nFlag appear. Both vectors get one entry per pair, in
  // step.
  rs.Open("Select distinct nForm,DNO From BmYs Order By nForm,DNO");
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++count) {
    forms.push_back(Whole(rs, 0));
    units.push_back(rs.m_strValues[0]);
  }
  return count;
}

long CDeptBudgetRecord::CountRows(int kind, int form, const std::string& unitPrefix, CQvDatabase& db) {
  if (!qvind::IsUnitPrefix(unitPrefix)) return 0;
  std::string sql = "Select Count(*) From BmYs Where nFlag=?";
  qvdb::SqlParams params{kind};
  // Any negative form drops the form condition and counts all forms of the kind.
  if (form >= 0) {
    sql += " And nForm=?";
    params.emplace_back(form);
  }
  AppendUnitCondition(sql, params, unitPrefix);
  return SqlLong(&db, sql, params);
}

// `rows` must be sorted by account, and `parentOf` must lead each code up to one of at most one
// character, or the inner loop does not end. Example: after "401" comes "50101" with items. A
// blank "50101" is inserted as its subtotal, then that blank, having no items, asks for its parent
// "501", which is inserted too; parent "5" is too short and stops the climb. The result is 401,
// 501, 50101 blank, 50101 with items.
int CDeptBudgetRecord::InsertParentRows(std::vector<CDeptBudgetRecord>& rows,
                                        const std::function<std::string(const std::string&)>& parentOf) {
  // Built backwards: every row is examined with the original row before it, which no
  // insertion moves, and a row inserted before it is examined in turn.
  std::vector<CDeptBudgetRecord> reversed;
  reversed.reserve(rows.size() + rows.size() / 2);
  for (std::size_t i = rows.size(); i-- > 0;) {
    const CDeptBudgetRecord* before = i > 0 ? &rows[i - 1] : nullptr;
    CDeptBudgetRecord current = rows[i];
    for (;;) {
      const std::string& code = current.texts[0];
      std::string candidate;
      const bool sameAsBefore = before != nullptr && code == before->texts[0];
      if (!sameAsBefore && code.size() > 1) candidate = current.HasNoItems() ? parentOf(code) : code;
      // If the row before already lies at or under the candidate, the candidate's group has begun
      // earlier and its heading belongs there: "50102" after "50101" gets no second "501".
      const bool insert = candidate.size() > 1 && !(before != nullptr && StartsWith(before->texts[0], candidate));
      // `code` refers into `current`, so it must not be read after this move; `candidate` is a
      // copy and stays valid.
      reversed.push_back(std::move(current));
      if (!insert) break;
      current = CDeptBudgetRecord();
      current.texts[0] = candidate;
    }
  }
  // Each row was pushed before its headings, so reading backwards puts the headings first.
  rows.assign(std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend()));
  return static_cast<int>(rows.size());
}

// With real rows 50101 of 10 and 50102 of 5, the blank 501 becomes 15. Sums start from what the
// blank row holds, so a second run over the same rows would add everything again.
int CDeptBudgetRecord::SumSubtotals(int decimals, std::vector<CDeptBudgetRecord>& rows) {
  // The rows are in account order, so the rows whose account begins with an inserted
  // row's account follow it without a gap. Inserted rows below it still hold zeros when
  // it is summed, so only the real rows add anything.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].texts[1].empty()) continue;
    const std::string code = rows[r].texts[0];
    for (std::size_t k = r + 1; k < rows.size() && StartsWith(rows[k].texts[0], code); ++k) {
      // Blank rows are passed over, otherwise a lower subtotal could be counted besides the rows
      // it sums.
      if (rows[k].texts[1].empty()) continue;
      for (std::size_t n = 0; n < rows[r].numbers.size(); ++n)
        rows[r].numbers[n] = RoundTo(rows[r].numbers[n] + rows[k].numbers[n], decimals);
    }
  }
  return static_cast<int>(rows.size());
}

bool CDeptBudgetRecord::TranslateFormCell(std::string& cell) {
  const std::size_t colon = cell.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string form = cell.substr(0, colon);
  const std::string columns = cell.substr(colon + 1);
  // Nine digits at most keep the form number within a 32-bit long for std::stol below.
  if (!IsAllDigits(form) || form.size() > 9 || columns.empty()) return false;
  std::string sum;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = columns.find(';', start);
    const std::string part = columns.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part, as in "235:3;" or "235:0;;3", fails the whole term, and so does column 25.
    // `cell` is assigned only after the loop, so a failure leaves it unchanged.
    if (part.empty() || part.size() > 2 || !IsAllDigits(part) || std::stoi(part) >= kNumbers) return false;
    // Going through a number drops leading zeros: "03" becomes bd3, a name the table has.
    sum += (sum.empty() ? "bd" : "+bd") + std::to_string(std::stoi(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  cell = "iif(nForm=" + std::to_string(std::stol(form)) + "," + sum + ",0)";
  return true;
}

// Walks from colon to colon. In "2*(235:0;3)" the first colon's form starts after "2*(", which is
// checked and copied; "235:0;3" becomes an iif term; the remaining ")" has no colon after it and
// is copied as the tail. All digits touching the colon belong to the form, so a factor needs an
// operator before it.
bool CDeptBudgetRecord::TranslateFormula(std::string& formula) {
  std::string text;
  for (char c : formula)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t colon = text.find(':', pos);
    std::size_t formStart = colon == std::string::npos ? text.size() : colon;
    if (colon != std::string::npos)
      while (formStart > pos && isDigit(text[formStart - 1])) --formStart;
    // What lies between the terms may only be arithmetic on numbers.
    const std::string between = text.substr(pos, formStart - pos);
    // This check keeps letters, quotes and commas out of the SQL text; loosening it would let
    // formula text reach the statement as more than arithmetic.
    for (char c : between)
      if (!isDigit(c) && c != '.' && c != '+' && c != '-' && c != '*' && c != '/' && c != '(' && c != ')')
        return false;
    if (colon == std::string::npos) {
      out += between;
      break;
    }
    if (formStart == colon) return false;
    out += between;
    std::size_t end = colon + 1;
    while (end < text.size() && (isDigit(text[end]) || text[end] == ';')) ++end;
    std::string cell = text.substr(formStart, end - formStart);
    if (!TranslateFormCell(cell)) return false;
    out += cell;
    pos = end;
  }
  formula = out;
  return true;
}

bool CDeptBudgetRecord::SumByUnitAndAccount(const std::string& formula, const std::string& unitPrefix,
                                            std::vector<UnitAccountSum>& sums, CQvDatabase& db) {
  if (formula.empty()) return true;
  std::string expression = formula;
  // A formula of blanks only translates to an empty expression and fails here, unlike the empty
  // formula above, which succeeds without sums.
  if (!TranslateFormula(expression) || expression.empty() || !qvind::IsUnitPrefix(unitPrefix)) return false;
  // The expression holds only the translator's own terms, numbers and operators.
  std::string sql = "Select sum(" + expression + "),DNO,bs0 From BmYs";
  qvdb::SqlParams params;
  if (!unitPrefix.empty()) {
    sql += " Where DNO Like ?";
    params.emplace_back(unitPrefix + "*");
  }
  QV_Dbset rs(0, 1, 2, &db);
  // The sum is the first selected column, hence Expr1000; it must stay first or the name changes.
  rs.m_dNames[0] = "Expr1000";
  rs.m_strNames = {"DNO", "bs0"};
  rs.Open(sql + " Group By DNO,bs0 Order By DNO,bs0", params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const double amount = Value(rs, 0);
    // Negated so that a NaN sum is dropped; a Null sum has already become 0 and goes the same way.
    if (!(std::fabs(amount) >= 0.000001) || rs.m_strValues[0].empty() || rs.m_strValues[1].empty()) continue;
    sums.push_back({rs.m_strValues[0], rs.m_strValues[1], amount});
  }
  return true;
}
