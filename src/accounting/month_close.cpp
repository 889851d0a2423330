/*
 * Closes an accounting month by raising the closed-month counter in SysTab by one. RunMonthClose
 * checks the month, asks the person and calls CloseMonth, which repeats the checks inside its
 * transaction because the data may have changed while the question was open. CheckMonthClose only
 * reads, and its verdict steers both. After a successful close the counter makes MonthToClose give
 * the next month.
 */
#include "accounting/month_close.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/log_entry.h"

namespace qvacc {

namespace {

constexpr const char* kCaption = "Quvane软件";
constexpr const char* kWarning = "黄牌警告：";
constexpr const char* kEmptyQuestion =
    "    本月没有处理任何账务，建议不做月结；若要坚持\n\n"
    "进行月结，则月结后将永远不能在本月处理任何账务。\n\n您是否坚持现在就做月结？";
constexpr const char* kCloseQuestion = "结账后，永远不能操纵本月数据。\n\n立即结账吗？";
constexpr int kLogModule = 1;
constexpr int kLogMonthClose = 4;

// The leading digits of a text as a number, as the database's Val reads a serial.
long LeadingNumber(std::string_view text) {
  // "0012" gives 12, "12a3" gives 12 and a text without leading digits 0; blanks are skipped
  // wherever they stand before the end of the number.
  long value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    // Further digits are ignored from 100000000 on, which keeps the value within nine digits and
    // so within a 32-bit long.
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return value;
}

// The first class (in number order) whose vouchers of the month are not numbered
// 1..count; nullopt when every class is. Classes are the first `codeBytes` GBK bytes of
// the numbers, compared byte for byte.
std::optional<std::string> FirstClassWithGap(const std::vector<std::string>& numbers, std::size_t codeBytes) {
  // Compares the count of each class with its largest serial: 1, 2, 4 gives 3 against 4, a gap.
  // This relies on the serials within a class being distinct. With codeBytes 0 all numbers fall
  // into one class with an empty code.
  struct Group {
    long count = 0;
    long largest = 0;
  };
  std::vector<std::string> order;
  std::map<std::string, Group> groups;
  for (const std::string& number : numbers) {
    const std::string code = gbk::Sub(number, 0, codeBytes);
    auto [it, added] = groups.try_emplace(code);
    if (added) order.push_back(code);
    ++it->second.count;
    it->second.largest = std::max(it->second.largest, LeadingNumber(gbk::Sub(number, codeBytes)));
  }
  for (const std::string& code : order)
    if (groups[code].count != groups[code].largest) return code;
  return std::nullopt;
}

CloseCheck Refusal(std::string text) { return {CloseVerdict::Refused, std::move(text)}; }

}  // namespace

// Three closed months give "04"; after twelve the result is "13", past the last month that can be
// closed.
std::string MonthToClose(CQvDatabase& db) {
  int month = ClosedMonths(db) + 1;
  if (month < 1) month = 1;
  if (month > 12) month = 13;
  return IntToFixedText(month, 2);
}

// The first check that fails decides the verdict. A month without vouchers is reported apart from
// a refusal, so that the caller can ask whether to close it all the same.
CloseCheck CheckMonthClose(const std::string& month, CQvDatabase& db) {
  if (MonthNumber(month) == 0) return Refusal("本年度12月份已月结！");
  const long vouchers = SqlLong(&db, "Select Count(*) From CerDir Where TT=?", {month});
  if (vouchers == 0) return {CloseVerdict::NoVouchers, {}};
  // The null test is needed because MK<>'4' isn't true for a null MK, and such a voucher would
  // slip through.
  if (SqlLong(&db, "Select Count(*) From CerDir Where TT=? And (MK<>'4' Or MK Is Null)", {month}) > 0)
    return Refusal("本月尚有未复核的凭证，不能结账!");

  std::vector<std::string> numbers;
  {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select RTrim(CER) From CerDir Where TT=? Order By CER", {month});
    for (; !rs.IsEOF(); rs.MoveNext()) numbers.push_back(rs.m_strValues[0]);
  }
  std::vector<CCodeNamePair> classes;
  LoadVoucherClasses(classes, db);
  // Without voucher classes the whole month is one number sequence, and the message names no
  // class.
  if (classes.empty()) {
    if (FirstClassWithGap(numbers, 0)) return Refusal("本月凭证号不连续，不能结账!");
  } else if (auto code = FirstClassWithGap(numbers, gbk::Length(classes.front().code))) {
    // The length of the first class code splits every number, so all class codes must have the
    // same byte length.
    return Refusal("本月“" + *code + "”类凭证号不连续，不能结账!");
  }

  // F signs the amounts, so debit 100 against credits 60 and 40 sums to 0. The tolerance absorbs
  // floating-point remainders.
  if (std::fabs(SqlDouble(&db, "Select iif(Count(*)>0,Sum(F*MY),0) From P0 Where TT=?", {month})) > 0.00001)
    return Refusal("本月账务未平衡，不能结账!");
  return {CloseVerdict::Ready, {}};
}

CloseCheck CloseMonth(const std::string& month, bool emptyAgreed, CQvDatabase& db) {
  ScopedTransaction trans(db);
  const int closed = ClosedMonths(db);
  // Only the month right after the last closed one is accepted: with 3 closed, just month 4.
  if (MonthNumber(month) != closed + 1) {
    trans.Rollback();
    return Refusal(MonthNumber(month) != 0 && MonthNumber(month) <= closed ? "本月已结账，不能重复结账!"
                                                                           : "本年度12月份已月结！");
  }
  CloseCheck check = CheckMonthClose(month, db);
  if (check.verdict == CloseVerdict::Refused || (check.verdict == CloseVerdict::NoVouchers && !emptyAgreed)) {
    trans.Rollback();
    return check;
  }
  // The condition on the old counter value lets the update succeed only if SysTab still holds what
  // was read above; any row count but 1 is rolled back.
  if (db.Execute("Update SysTab Set MM=MM+1 Where MM=?", {closed}) != 1) {
    trans.Rollback();
    return Refusal("年度文件的年度信息有误，不能结账!");
  }
  trans.Commit();
  // Logged after the commit, so no entry exists for a close that was rolled back.
  CQvLogEntry(kLogModule, kLogMonthClose, month + " 月份结账");
  return {CloseVerdict::Ready, {}};
}

CloseOutcome RunMonthClose(const std::string& month, CQvDatabase& db) {
  auto refuse = [](const std::string& text) {
    ShowMessage(text, MessageIcon::Error, kCaption);
    return CloseOutcome::Refused;
  };
  CloseCheck check = CheckMonthClose(month, db);
  if (check.verdict == CloseVerdict::Refused) return refuse(check.message);
  bool empty = check.verdict == CloseVerdict::NoVouchers;
  if (!AskYesNoWith(empty ? kEmptyQuestion : kCloseQuestion, kWarningQuestion, kWarning)) return CloseOutcome::Kept;
  // empty stands for the answer given: agreeing to the ordinary question isn't agreement to close
  // a month without vouchers.
  CloseCheck done = CloseMonth(month, empty, db);
  if (done.verdict == CloseVerdict::NoVouchers) {
    // The month's vouchers were deleted since the question: ask as for an empty month.
    if (!AskYesNoWith(kEmptyQuestion, kWarningQuestion, kWarning)) return CloseOutcome::Kept;
    done = CloseMonth(month, true, db);
  }
  if (done.verdict == CloseVerdict::Refused) return refuse(done.message);
  return CloseOutcome::Closed;
}

}  // namespace qvacc
