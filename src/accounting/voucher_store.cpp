/*
 * Numbers vouchers and writes, reads, moves and deletes them as a CerDir head with P0 lines under
 * the same month and number. A full save runs through StoreVoucher, which checks the key, moves
 * attached rows, deletes the old voucher and then writes head, extras and lines. The functions it
 * calls open their own ScopedTransaction inside its transaction, so a later refusal undoes their
 * work too. Rules collected from the modules supply table names, field names and conditions as SQL
 * text, while months, numbers and other values are bound as parameters.
 */
#include "accounting/voucher_store.h"

#include <charconv>
#include <cmath>
#include <set>

#include "accounting/sql_text.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"

namespace qvacc {

namespace {

constexpr std::size_t kNumberBytes = 4;

// Empty text is refused: a class code that fills all four bytes leaves an empty tail, on which
// std::stol in SerialsOf would throw.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The class a number is made in and the digits its serial takes.
struct Numbering {
  std::string code;
  // 0 when the code leaves no room for a serial; MakeNumber then gives no number.
  std::size_t width = 0;
};

Numbering NumberingOf(const std::string& classCode, CQvDatabase& db) {
  Numbering n;
  n.code = GetVoucherClassOrDefault(classCode, db);
  const std::size_t bytes = gbk::Length(n.code);
  // The test keeps the unsigned subtraction from wrapping around. A code of one Chinese character
  // takes two GBK bytes and leaves width 2, so serials 01 to 99.
  n.width = bytes < kNumberBytes ? kNumberBytes - bytes : 0;
  return n;
}

// The serials of the class in the month, from the numbers of the stored form.
std::set<long> SerialsOf(const Numbering& n, const std::string& month, CQvDatabase& db) {
  std::set<long> serials;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select RTrim(CER) From CerDir Where TT=?", {month});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& number = rs.m_strValues[0];
    if (!number.starts_with(n.code)) continue;
    const std::string_view tail = std::string_view(number).substr(n.code.size());
    // With code "A" and width 3, "A012" gives serial 12, while "A12" and "A01B" are passed over.
    if (tail.size() != n.width || !AllDigits(tail)) continue;
    // The set is ordered, so callers can take the largest serial from its end or walk upwards to
    // find a gap.
    serials.insert(std::stol(std::string(tail)));
  }
  return serials;
}

// The class code and the serial zero-padded; "" when the serial does not fit.
std::string MakeNumber(const Numbering& n, long serial) {
  // Code "A" with width 3 turns serial 7 into "A007"; serial 1000 needs four digits and gives "".
  if (n.width == 0 || serial < 1) return {};
  std::string digits = std::to_string(serial);
  if (digits.size() > n.width) return {};
  return n.code + std::string(n.width - digits.size(), '0') + digits;
}

// A value as the P0 columns keep it: rounded to the given decimals.
double Rounded(double value, int decimals) {
  // Rounding goes through decimal text, so the result is the double nearest to the printed
  // decimal. Halves follow the binary value: 1.005 is stored slightly below and gives 1.00. When
  // the text does not fit the buffer, the value comes back unrounded.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return value;
  double out = value;
  std::from_chars(buffer, end, out);
  return out;
}

// Uses the same 1e-6 test as InsertVoucherLine; the two must agree, or StoreVoucher could write a
// head without lines. Absolute values are added so that an amount of 5 and a quantity of -5 do not
// cancel out.
bool HasLineToWrite(const std::vector<CVoucherLine>& lines) {
  for (const CVoucherLine& l : lines)
    if (std::fabs(l.MY) + std::fabs(l.NU) >= 1e-6) return true;
  return false;
}

// Leaves two placeholders, so month and number must be bound in the order of the two names, after
// any parameters used earlier in the statement.
std::string Where(const std::string& a, const std::string& b) { return " Where " + a + "=? And " + b + "=?"; }

StoreResult Refused(StoreOutcome outcome, std::string message = {}) { return {outcome, std::move(message)}; }

}  // namespace

// --- numbering -------------------------------------------------------------------------

std::string NextVoucherNumber(const std::string& classCode, const std::string& month, CQvDatabase& db) {
  if (MonthNumber(month) == 0) return {};
  const Numbering n = NumberingOf(classCode, db);
  const std::set<long> serials = SerialsOf(n, month, db);
  // Gaps are not filled: serials 1, 2, 4 give 5. A class that has used its largest serial gets ""
  // from MakeNumber even when lower serials are free.
  return MakeNumber(n, serials.empty() ? 1 : *serials.rbegin() + 1);
}

std::string FirstFreeVoucherNumber(const std::string& classCode, const std::string& month, CQvDatabase& db) {
  if (MonthNumber(month) == 0) return {};
  const Numbering n = NumberingOf(classCode, db);
  long expected = 1;
  for (long serial : SerialsOf(n, month, db)) {
    // Serials come in ascending order, so the first one that differs from the expected value marks
    // the gap. After an unbroken run the loop ends with the value one past it.
    if (serial != expected) break;
    ++expected;
  }
  return MakeNumber(n, expected);
}

bool IsWellFormedVoucherNumber(const std::string& number, CQvDatabase& db) {
  if (gbk::Length(number) != kNumberBytes) return false;
  std::vector<CCodeNamePair> classes;
  LoadVoucherClasses(classes, db);
  std::string code;
  if (!classes.empty()) {
    bool found = false;
    for (const CCodeNamePair& c : classes) {
      // The first matching class wins, so the order of the loaded list decides when one code
      // begins another. An empty code is skipped because every number would match it.
      if (!c.code.empty() && number.starts_with(c.code)) {
        code = c.code;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  const std::string_view serial = std::string_view(number).substr(code.size());
  return AllDigits(serial) && serial.find_first_not_of('0') != std::string_view::npos;
}

// Each step builds on the one before: the date gives the month, the year's limits and the closed
// months may move both, and the free number is looked up last, in the final month.
void InitNewVoucherHead(CVoucherHead& head, CQvDatabase& db, const std::string& date) {
  head.Clear();
  head.T = date.size() == 8 ? date : FormatLocalTime("%Y%m%d");
  int m = CPeriodCalendar::GetMonthOfDate(head.T, db);
  if (m < 1) {
    head.T = CPeriodCalendar::GetBoundaryText(db, 1, false);
    m = 1;
  } else if (m > 12) {
    head.T = CPeriodCalendar::GetBoundaryText(db, 12, true);
    m = 12;
  }
  // A closed month takes no voucher: the first open one is proposed (its first day).
  // With the whole year closed the date stays; the save says why it cannot be stored.
  const int closed = ClosedMonths(db);
  // With 3 months closed, a date in month 2 moves to the first day of month 4. The test against 12
  // keeps closed + 1 inside the year.
  if (m <= closed && closed < 12) {
    const std::string first = CPeriodCalendar::GetBoundaryText(db, closed + 1, false);
    // Date and month change together or not at all, so the head cannot pair a new month with an
    // old date.
    if (first.size() == 8) {
      head.T = first;
      m = closed + 1;
    }
  }
  head.TT = IntToFixedText(m, 2);
  head.OPP = SignedInOperator();
  head.CER = FirstFreeVoucherNumber(std::string(), head.TT, db);
}

// --- the parts of a voucher --------------------------------------------------------------

bool SaveVoucher(const CVoucherHead& head, CQvDatabase& db) {
  if (MonthNumber(head.TT) == 0) return false;
  ScopedTransaction trans(db);
  if (!IsWellFormedVoucherNumber(head.CER, db)) {
    trans.Rollback();
    return false;
  }
  // Without fail-on-error: a row the columns refuse is skipped, and the count decides.
  const long inserted = db.Execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(?,?,?,?,?,?,?,?,?)",
                                   {head.T, head.TT, head.CER, head.OPP, head.OPN, head.PN, head.LY, head.MK, head.bz},
                                   ExecOptions::None);
  // Both tests are needed: the insert must have added one row, and the key must then belong to
  // exactly one head. A second head under the same month and number is rolled back even if the
  // table accepted it.
  if (inserted != 1 || SqlLong(&db, "Select Count(*) From CerDir Where TT=? And CER=?", {head.TT, head.CER}) != 1) {
    trans.Rollback();
    return false;
  }
  trans.Commit();
  return true;
}

void InsertVoucherLine(const CVoucherHead& head, const std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  ScopedTransaction trans(db);
  // Advances only for written lines, so skipped ones leave no gap: of three lines with the second
  // empty, the others get 1 and 2.
  int rn = 1;
  for (const CVoucherLine& line : lines) {
    if (std::fabs(line.MY) + std::fabs(line.NU) < 1e-6) continue;
    // OPNO takes the head's maker; the line's own OPNO is not used. DZ is a literal, so 13
    // parameters serve 14 columns.
    db.Execute("Insert Into P0(T,TT,CER,MK,RN,DZ,MRY,KNO,OPNO,LY,bz,F,MY,NU) Values(?,?,?,?,?,'',?,?,?,?,?,?,?,?)",
               {head.T, head.TT, head.CER, head.MK, rn, line.MRY, line.KNO, head.OPP, head.LY, head.bz, line.F,
                Rounded(line.MY, 2), Rounded(line.NU, 4)});
    ++rn;
  }
  trans.Commit();
}

namespace {

// ReadHeads takes the eight text expressions by position, so a change of order here needs the same
// change in its assignments. MK and bz are trimmed on the right only, which keeps leading blanks.
constexpr const char* kHeadColumns =
    "Select Trim(T),Trim(TT),Trim(CER),Trim(OPP),Trim(OPN),Trim(LY),RTrim(MK),RTrim(bz),PN From CerDir";

void ReadHeads(const std::string& sql, const qvdb::SqlParams& params, std::vector<CVoucherHead>& heads,
               CQvDatabase& db, bool firstOnly) {
  QV_Dbset rs(1, 0, 8, &db);
  rs.m_lNames = {"PN"};
  // The trimmed columns have no alias and are read as Expr1000, Expr1001 and so on in select
  // order; PN is a plain column and keeps its name.
  for (int i = 0; i < 8; ++i) rs.m_strNames[static_cast<std::size_t>(i)] = "Expr" + std::to_string(1000 + i);
  rs.Open(sql, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CVoucherHead h;
    const auto& t = rs.m_strValues;
    h.T = t[0];
    h.TT = t[1];
    h.CER = t[2];
    h.OPP = t[3];
    h.OPN = t[4];
    h.LY = t[5];
    h.MK = t[6];
    h.bz = t[7];
    // A Null arrives as a marker value and becomes 0, so the marker does not reach callers as a
    // real number.
    h.PN = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    heads.push_back(std::move(h));
    if (firstOnly) return;
  }
}

}  // namespace

int LoadVoucherHead(const std::string& month, const std::string& number, CVoucherHead& head, CQvDatabase& db) {
  head.Clear();
  std::vector<CVoucherHead> found;
  ReadHeads(std::string(kHeadColumns) + " Where TT=? And CER=?", {month, number}, found, db, true);
  if (found.empty()) return 0;
  head = found.front();
  return 1;
}

int LoadVoucherHeadList(const std::string& condition, std::vector<CVoucherHead>& heads, CQvDatabase& db,
                        const qvdb::SqlParams& params) {
  // The vector may already hold heads of the caller; the result counts only those appended here.
  const std::size_t before = heads.size();
  std::string sql = kHeadColumns;
  if (!condition.empty()) sql += " Where " + condition;
  ReadHeads(sql + " Order By TT,CER", params, heads, db, false);
  return static_cast<int>(heads.size() - before);
}

int LoadVoucherLines(bool subAccounts, const std::string& month, const std::string& number,
                     std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  // PM has five sub-account codes between the account and the operator, hence 8 texts against 3.
  // The operator is the last text in both layouts.
  const int texts = subAccounts ? 8 : 3;
  QV_Dbset rs(1, 2, texts, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY", "NU"};
  for (int i = 0; i < texts; ++i) rs.m_strNames[static_cast<std::size_t>(i)] = "Expr" + std::to_string(1000 + i);
  std::string columns = "RTrim(MRY),RTrim(KNO),";
  if (subAccounts) columns += "RTrim(KNO0),RTrim(KNO1),RTrim(KNO2),RTrim(KNO3),RTrim(KNO4),";
  rs.Open("Select " + columns + "RTrim(OPNO),F,MY,NU From " + (subAccounts ? "PM" : "P0") +
              " Where TT=? And CER=? Order By RN",
          {month, number});
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++count) {
    const auto& t = rs.m_strValues;
    CVoucherLine line;
    line.MRY = t[0];
    line.KNO = t[1];
    // Empty codes still add their backslash, so the joined text has six parts whatever is filled
    // in. Account 1001 with only KNO0 = 01 becomes "1001\01\\\\".
    if (subAccounts)
      for (int k = 0; k < 5; ++k) line.KNO += "\\" + t[static_cast<std::size_t>(2 + k)];
    line.OPNO = t[static_cast<std::size_t>(texts - 1)];
    line.F = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    line.MY = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0 : rs.m_dValues[0];
    line.NU = rs.m_dValues[1] == QV_Dbset::kNullDouble ? 0 : rs.m_dValues[1];
    lines.push_back(std::move(line));
  }
  return count;
}

// Also serves to unlink: a default-constructed head puts its empty month and number into the rows
// instead of a new key.
void RenumberVoucher(const CVoucherHead& head, const std::string& oldMonth, const std::string& oldNumber,
                     CQvDatabase& db) {
  const std::vector<VoucherRule> rules = CollectVoucherRules(kRenumberRule);
  ScopedTransaction trans(db);
  for (const VoucherRule& r : rules) {
    if (r.fields.size() < 2) continue;
    std::string sql = "Update " + r.table + " Set " + r.fields[0] + "=?," + r.fields[1] + "=?";
    qvdb::SqlParams params{head.TT, head.CER};
    // Parameters grow in step with the SQL text: new month and number, then date and maker if
    // named, then the old key for the Where. An empty third name lets a rule give a maker field
    // without a date field.
    if (r.fields.size() > 2 && !r.fields[2].empty()) {
      sql += "," + r.fields[2] + "=?";
      params.emplace_back(head.T);
    }
    if (r.fields.size() > 3 && !r.fields[3].empty()) {
      sql += "," + r.fields[3] + "=?";
      params.emplace_back(head.OPP);
    }
    sql += Where(r.fields[0], r.fields[1]);
    params.emplace_back(oldMonth);
    params.emplace_back(oldNumber);
    db.Execute(AppendCondition(sql, r.condition), params);
  }
  trans.Commit();
}

namespace {

// Whether a row the voucher's deletion removes also follows the voucher to a new key: a
// record kept of the voucher elsewhere (the month's pooling voucher), not a part of it.
bool FollowsVoucher(const VoucherRule& rule, const std::vector<VoucherRule>& links) {
  // The rule must have at least two fields, which the caller checks first. Table and field names
  // match in any case, but the conditions must be the same text.
  for (const VoucherRule& link : links)
    if (EqualsNoCase(link.table, rule.table) && link.condition == rule.condition && link.fields.size() >= 2 &&
        EqualsNoCase(link.fields[0], rule.fields[0]) && EqualsNoCase(link.fields[1], rule.fields[1]))
      return true;
  return false;
}

// Deletes the voucher as DeleteVouchers does. `replacing`: the voucher is being written
// again under its key, whose records have already been moved to it (RenumberVoucher):
// they stay, as they do when the voucher gets a new key; only its parts go, for the
// caller to write again.
DeleteVerdict DeleteVoucher(const std::string& month, const std::string& number, CQvDatabase& db, bool clearLinks,
                            bool replacing) {
  if (MonthNumber(month) == 0) return DeleteVerdict::MonthClosed;
  const std::string op = SignedInOperator();
  std::vector<VoucherRule> rules = CollectVoucherRules(kDeleteRule);
  if (replacing) {
    const std::vector<VoucherRule> links = CollectVoucherRules(kRenumberRule);
    std::erase_if(rules, [&](const VoucherRule& r) { return r.fields.size() >= 2 && FollowsVoucher(r, links); });
  }
  ScopedTransaction trans(db);
  // Tested inside the transaction, so the month cannot be closed by another program between this
  // test and the deletes.
  if (IsMonthClosed(month, db)) {
    trans.Rollback();
    return DeleteVerdict::MonthClosed;
  }
  CVoucherHead head;
  if (LoadVoucherHead(month, number, head, db) != 0) {
    if (op != head.OPP || !head.OPN.empty()) {
      trans.Rollback();
      // The maker is tested first: a reviewed voucher of another operator reports NotMaker, not
      // Reviewed.
      return op != head.OPP ? DeleteVerdict::NotMaker : DeleteVerdict::Reviewed;
    }
    // The Where repeats the maker and reviewer tests, so the statement by itself removes only an
    // unreviewed head of this operator.
    db.Execute("Delete From CerDir Where TT=? And CER=? And (OPN='' Or OPN Is Null) And OPP=?", {month, number, op});
  }
  db.Execute("Delete From P0 Where TT=? And CER=?", {month, number});
  for (const VoucherRule& r : rules) {
    if (r.fields.size() < 2) continue;
    db.Execute(AppendCondition("Delete From " + r.table + Where(r.fields[0], r.fields[1]), r.condition),
               {month, number});
  }
  // Links are emptied after the deletes: a table listed under both rule keys must still carry the
  // month and number when its delete looks for them.
  if (clearLinks) RenumberVoucher(CVoucherHead(), month, number, db);
  trans.Commit();
  return DeleteVerdict::Deleted;
}

}  // namespace

DeleteVerdict DeleteVouchers(const std::string& month, const std::string& number, CQvDatabase& db,
                             bool clearLinks) {
  return DeleteVoucher(month, number, db, clearLinks, false);
}

// --- the one way to save a whole voucher ---------------------------------------------------

StoreResult StoreVoucher(CVoucherHead& head, const std::vector<CVoucherLine>& lines,
                         const std::optional<VoucherKey>& oldKey, const VoucherExtras& extras, bool takeNextNumber,
                         CQvDatabase& db) {
  if (MonthNumber(head.TT) == 0 || (oldKey && MonthNumber(oldKey->month) == 0))
    return Refused(StoreOutcome::BadMonth, "月份不合适！");
  // The refusals below return without Commit and rely on the transaction rolling back when it
  // leaves scope.
  ScopedTransaction trans(db);
  // Read again under the write lock: another program may have closed the month or
  // taken the number since the caller looked.
  const int closed = ClosedMonths(db);
  // Both ends of a move count: with 3 months closed, moving a voucher from 05 to 03 is refused,
  // and so is 03 to 05.
  if (MonthNumber(head.TT) <= closed || (oldKey && MonthNumber(oldKey->month) <= closed))
    return Refused(StoreOutcome::MonthClosed, "本月已作月结，不能再作凭证！");
  if (takeNextNumber) {
    // The class comes from the number the head arrived with, so it is read before CER is replaced.
    // The old voucher is still stored here and its serial counts: replacing "A005", the largest,
    // gives "A006".
    const std::string number = NextVoucherNumber(FindVoucherClassOfNumber(head.CER, db), head.TT, db);
    if (number.empty()) return Refused(StoreOutcome::NoNumberLeft, kNoNumberLeft);
    head.CER = number;
  }
  const VoucherKey key{head.TT, head.CER};
  CVoucherHead stored;
  // Saving under the voucher's own old key is no clash; any other key must be free.
  if ((!oldKey || *oldKey != key) && LoadVoucherHead(key.month, key.number, stored, db) != 0)
    return Refused(StoreOutcome::NumberTaken, "该凭证号已存在，不能存盘！");
  if (!IsWellFormedVoucherNumber(head.CER, db)) return Refused(StoreOutcome::BadNumber, "凭证号不合适，不能存盘！");
  if (oldKey) {
    // The move comes before the delete so that records following the voucher carry the new key
    // before rows on the old key are removed. If the delete is refused, the move is undone with
    // the transaction.
    RenumberVoucher(head, oldKey->month, oldKey->number, db);
    // A voucher emptied of its lines goes with everything of it; one written again keeps
    // its records.
    if (DeleteVoucher(oldKey->month, oldKey->number, db, false, HasLineToWrite(lines)) != DeleteVerdict::Deleted)
      return Refused(StoreOutcome::OriginalLocked, "原凭证已被复核，不能存盘！");
  }
  if (!HasLineToWrite(lines)) {
    // Rows just moved to the new key would name a voucher that is not written, so the empty head
    // clears them. The commit makes the removal of the old voucher final.
    RenumberVoucher(CVoucherHead(), key.month, key.number, db);
    trans.Commit();
    return {StoreOutcome::Emptied, {}};
  }
  if (!SaveVoucher(head, db)) return Refused(StoreOutcome::NumberTaken, "该凭证号已存在，不能存盘！");
  // An empty callback is skipped. The head is stored by now but its P0 lines are not, so the
  // callback has to work from the lines it is handed, not from the table.
  if (extras && !extras(head, lines, db)) return Refused(StoreOutcome::ExtrasRefused);
  InsertVoucherLine(head, lines, db);
  trans.Commit();
  return {StoreOutcome::Stored, {}};
}

void FillLineOperatorNumbers(CQvDatabase& db) {
  const std::string op = SqlString(&db, "Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'");
  // Without an operator to assign, the function leaves before any update, including the one that
  // copies makers from the heads.
  if (op.empty()) return;
  ScopedTransaction trans(db);
  // Only opening lines with no operator are touched here, whereas the update per head further down
  // overwrites whatever operator its lines had.
  db.Execute("Update P0 Set Opno=? Where (CER='' Or CER Is Null) And (Opno='' Or Opno Is Null)", {op});
  struct Head {
    std::string month, number, maker;
  };
  std::vector<Head> heads;
  {
    // The heads are collected first and the recordset leaves scope with this block, so it is not
    // open while the updates run.
    QV_Dbset rs(0, 0, 3, &db);
    rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002"};
    rs.Open("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir");
    for (; !rs.IsEOF(); rs.MoveNext()) heads.push_back({rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2]});
  }
  for (const Head& h : heads) db.Execute("Update P0 Set Opno=? Where TT=? And CER=?", {h.maker, h.month, h.number});
  trans.Commit();
}

}  // namespace qvacc

// Reads the plain P0 lines of the key passed in, not of this head's own TT and CER, and appends
// them to the vector.
int CVoucherHead::LoadLines(const std::string& month, const std::string& number, std::vector<CVoucherLine>& lines,
                            CQvDatabase& db) const {
  return qvacc::LoadVoucherLines(false, month, number, lines, db);
}
