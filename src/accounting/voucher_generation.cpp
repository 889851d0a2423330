/*
 * Turns a typed date and a module's generated entry lines into one stored voucher.
 * PrepareGeneratedHead has to succeed first, because GenerateVoucher reads the business month it
 * leaves in the head. GenerateVoucher then takes lines from the module's hook, merges and checks
 * them, and stores them in one transaction with the module's own rows. A refused step shows its
 * message and returns the field to focus.
 */
#include "accounting/voucher_generation.h"

#include <algorithm>
#include <cmath>

#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting/zw_subt.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/period_calendar.h"

namespace qvacc {

namespace {

constexpr const char* kCaption = "Quvane软件";

GenStep Refuse(const std::string& text, GenField focus) {
  ShowMessage(text, MessageIcon::Error, kCaption);
  return {false, focus};
}

GenField FocusOf(StoreOutcome outcome) {
  switch (outcome) {
    case StoreOutcome::BadMonth: return GenField::Month;
    case StoreOutcome::MonthClosed: return GenField::Day;
    case StoreOutcome::NumberTaken:
    case StoreOutcome::BadNumber:
    case StoreOutcome::NoNumberLeft: return GenField::Number;
    default: return GenField::None;
  }
}

}  // namespace

// All three texts are reformatted before any is refused, so year 2024, month 3, day 5 gives the
// date 20240305. The day is judged first, then the month, then the year.
GenStep PrepareGeneratedHead(GenInput& input, CVoucherHead& head, CQvDatabase& db) {
  const bool yearFits = ReformatIntText(input.year, 4, true);
  const bool monthFits = ReformatIntText(input.month, 2, true);
  const bool dayFits = ReformatIntText(input.day, 2, true);
  head.T = input.year + input.month + input.day;
  const int check = CheckDateText(head.T);
  if (!dayFits || check == -4) return Refuse("日期不合适！", GenField::Day);
  if (!monthFits || check == -3) return Refuse("月份不合适！", GenField::Month);
  if (!yearFits || check == -1 || check == -2) return Refuse("年份不合适！", GenField::Year);
  const int month = CPeriodCalendar::GetMonthOfDate(head.T, db);
  if (month < 1 || month > 12) return Refuse("时间不在本年度内！", GenField::Day);
  // The business month comes from the period calendar, not from the typed month, so the two can
  // differ.
  head.TT = IntToFixedText(month, 2);
  if (input.attachments.empty()) return Refuse("未录入附件数！", GenField::Attachments);
  head.PN = TextToInt(input.attachments);
  head.OPP = SignedInOperator();
  return {true, GenField::None};
}

GenStep BuildVoucherLines(std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // j stays put after an erase because the next line slides into its place. Debit A 100, credit
    // B 150, debit A 50 become debit A 150, credit B 150.
    for (std::size_t j = i + 1; j < lines.size();) {
      if (lines[j].KNO == lines[i].KNO && lines[j].F == lines[i].F) {
        lines[i].MY += lines[j].MY;
        lines[i].NU += lines[j].NU;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  std::stable_partition(lines.begin(), lines.end(), [](const CVoucherLine& l) { return l.F > 0; });
  CZwSubt account(CZwSubt::kAccounts);
  for (const CVoucherLine& line : lines) {
    // Exactly one match means a lowest-level account; zero or less means it does not exist, more
    // means it has accounts below it.
    const int found = CountAccounts(line.KNO, account, db);
    if (found != 1)
      return Refuse("会计科目(" + line.KNO + (found <= 0 ? ")不存在！" : ")非最低级！"), GenField::None);
  }
  if (lines.empty()) return Refuse("未生成有效的会计分录行！", GenField::Year);
  return {true, GenField::None};
}

GenStep GenerateVoucher(CVoucherHead& head, std::vector<CVoucherLine>& lines, const GenHooks& hooks,
                        CQvDatabase& db) {
  lines.clear();
  if (!hooks.generate || !hooks.generate(lines)) return {false, GenField::None};
  GenStep built = hooks.build ? hooks.build(lines) : BuildVoucherLines(lines, db);
  if (!built.ok) return built;
  if (IsMonthClosed(head.TT, db)) return Refuse("本月已作月结，不能再作凭证！", GenField::Day);
  bool anyAmount = false;
  // Absolute values keep an amount of 5 and a quantity of -5 from cancelling out.
  for (const CVoucherLine& l : lines) anyAmount = anyAmount || std::fabs(l.MY) + std::fabs(l.NU) >= 1e-6;
  if (!anyAmount) return Refuse("没有生成有效的分录行！", GenField::None);

  ScopedTransaction trans(db);
  StoreResult stored = StoreVoucher(head, lines, std::nullopt, VoucherExtras(), false, db);
  if (!stored.Stored()) {
    trans.Rollback();
    return stored.message.empty() ? GenStep{false, GenField::None} : Refuse(stored.message, FocusOf(stored.outcome));
  }
  // Runs before the commit, so a false result also undoes the voucher just stored.
  if (hooks.afterSave && !hooks.afterSave(head, lines, db)) {
    trans.Rollback();
    return {false, GenField::None};
  }
  trans.Commit();
  ShowMessage("凭证生成完毕！", MessageIcon::Information, kCaption);
  return {true, GenField::None};
}

}  // namespace qvacc
