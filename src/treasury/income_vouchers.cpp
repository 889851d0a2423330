/*
 * Turns income passed between finance levels into voucher entry lines and detailed PM postings.
 * Both classes work in two stages: BuildEntryLines fills the entry lines and keeps the postings in
 * the object, then AfterSave writes those kept postings, so both calls belong on the same object
 * in that order. IncomeFileLoad has a step before them, Start, which reads the file and either
 * leaves the two stages to the voucher window or runs them itself. Refusals show a message and
 * return without committing.
 */
#include "treasury/income_vouchers.h"

#include <algorithm>
#include <filesystem>

#include "accounting/voucher_rules.h"
#include "doubleentry/postings.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "shell/period_calendar.h"
#include "treasury/income_file.h"
#include "treasury/income_postings.h"

namespace qvtreasury {
namespace {

constexpr const char* kClosedMonth = "该会计月已结账！";

// Codes can carry padding spaces; untrimmed, they would fail the equality and empty tests made on
// them below.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The direction is 1 for a debit and -1 for a credit; the amount is passed on without a sign
// change.
CVoucherLine EntryLine(const std::string& summary, const std::string& account, int direction, double amount) {
  CVoucherLine line;
  line.MRY = summary;
  line.KNO = account;
  line.F = direction;
  line.MY = amount;
  return line;
}

// Delete and insert share one transaction, so a failed insert does not cost the path stored
// earlier. Deleting first also covers the case where no row exists yet.
void StoreLoadedFile(const std::string& path, CQvDatabase& db) {
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kIncomeFileSettingCode, kIncomeFileSetting},
             dbFailOnError);
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
             {kIncomeFileSettingCode, kIncomeFileSetting, kIncomeFileSettingName, path}, dbFailOnError);
  trans.Commit();
}

}  // namespace

IncomeGroupAccount LoadIncomeGroupAccount(int group, CQvDatabase& db) {
  IncomeGroupAccount result;
  CBudgetAccountItem item;
  // A group that cannot be loaded yields an empty account, the same result as a group without an
  // account; callers test just for that.
  if (!item.LoadGroup(group, "", db)) return result;
  result.account = Trimmed(item.structure.KNO());
  result.byUnit = !Trimmed(item.structure.K(4)).empty();
  return result;
}

std::string StoredIncomeBearerUnit(CQvDatabase& db) {
  return Trimmed(SqlString(&db, "Select Rtrim(CsVal) From SysCsTab Where Cs=9140 And CsN=1"));
}

// ---- the lower-unit settlement voucher ------------------------------------------------

std::string LowerIncomeVoucher::Description() {
  return std::string("　　当下级无国库时，本级的收入含下级的收入，期末清算后才能知") +
         "道下级的收入数。为了正确快捷地处理与下级的收入清算，用户应先" +
         "在“收入数据”处录入下级单位收入表，之后使用这里提供的" + "功能生成与下级的收入结算会计凭证。\r\n" +
         "　　生成下级收入结算凭证时，根据收入项目的“对应会计科目”生" +
         "成借方会计分录；若收入不按单位核算，根据收入项目的“对应与下级往来会计科目”生成" +
         "贷方会计分录，若收入按单位核算，生成增加对应单位收入的贷方分录。";
}

bool LowerIncomeVoucher::BuildEntryLines(std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  lines.clear();
  postings_.clear();
  // Groups 6 and 7 supply the 与下级往来 accounts, groups 0 and 1 the income accounts. In each of these
  // arrays index 0 is the general side and index 1 the fund side.
  const IncomeGroupAccount lower[2] = {LoadIncomeGroupAccount(6, db), LoadIncomeGroupAccount(7, db)};
  const char* kinds[2] = {"预算", "基金"};
  for (int i = 0; i < 2; ++i)
    if (lower[i].account.empty()) {
      ShowMessage(FormatString("未设置%s与下级往来会计科目！", kinds[i]), MessageIcon::Error);
      return false;
    }
  const IncomeGroupAccount income[2] = {LoadIncomeGroupAccount(0, db), LoadIncomeGroupAccount(1, db)};
  const char* incomeKinds[2] = {"一般", "基金"};
  for (int i = 0; i < 2; ++i)
    if (income[i].account.empty()) {
      ShowMessage(FormatString("未设置%s预算收入对应的会计科目！", incomeKinds[i]), MessageIcon::Error);
      return false;
    }
  const std::string bearer = StoredIncomeBearerUnit(db);
  // The bearer unit is needed only when at least one of the two income accounts is kept by unit.
  if ((income[0].byUnit || income[1].byUnit) && bearer.empty()) {
    ShowMessage("未设置本级收入承载单位！", MessageIcon::Error);
    return false;
  }
  CPostingRecordArray rows;
  (void)qvde::SelectPostings(
      {"Where TT=? And Left(KNO0,1)>='0' And Left(KNO0,1)<='1' And Left(KNO4,2)='92' And JC='1'", {month_}}, "RN",
      rows, db);
  for (const CPostingRecord& row : rows) {
    const std::string account = Trimmed(row.KNO);
    // The posting's own account selects the flag, not its item code: the fund income account takes
    // the fund flag, any other account the general one.
    const bool byUnit = account == income[1].account ? income[1].byUnit : income[0].byUnit;
    CPostingRecord out;
    out.Mry = "应转出本月下级单位收入";
    out.KNO = account;
    out.KNOn[0] = row.KNOn[0];
    out.KNOn[4] = byUnit ? bearer : std::string();
    // A credit posting (F -1) of 500 gives a debit of 500 here and a credit of 500 in the settling
    // line below, so each pair balances.
    out.F = -row.F;
    out.MY = row.MY;
    postings_.push_back(out);
    CPostingRecord settle;
    settle.Mry = "本月收入";
    // By unit, account and item stay the same and the income moves from the bearer to the lower
    // unit. Otherwise the amount goes to the 往来 account and carries no item code.
    if (byUnit) {
      settle.KNO = account;
      settle.KNOn[0] = row.KNOn[0];
    } else {
      // A posting without an item code falls to the general side, as the test for empty comes
      // before the first character is read.
      settle.KNO = lower[!row.KNOn[0].empty() && row.KNOn[0][0] == '1' ? 1 : 0].account;
    }
    settle.KNOn[4] = row.KNOn[4];
    settle.F = row.F;
    settle.MY = row.MY;
    postings_.push_back(settle);
  }
  // Lines of one account, item, unit and direction become one.
  CPostingRecordArray merged;
  // Two units with 300 and 200 on one item share a single reversing line of 500, since both carry
  // the same bearer or none, while their settling lines stay apart by unit. The summary is not
  // compared; the first line's text remains.
  for (const CPostingRecord& line : postings_) {
    bool found = false;
    for (CPostingRecord& m : merged)
      if (m.KNO == line.KNO && m.KNOn[0] == line.KNOn[0] && m.KNOn[4] == line.KNOn[4] && m.F == line.F) {
        m.MY += line.MY;
        found = true;
        break;
      }
    if (!found) merged.push_back(line);
  }
  // The merged postings are what AfterSave writes, so the entry lines shown and the rows stored
  // agree one to one.
  postings_ = merged;
  for (const CPostingRecord& line : postings_) lines.push_back(EntryLine(line.Mry, line.KNO, line.F, line.MY));
  return true;
}

// Two months are in play: month_ is the month of the income, head.TT that of the voucher. Income
// of "03" settled by a voucher of "04" is recorded under CsN 3 with CsNa "04".
bool LowerIncomeVoucher::AfterSave(const CVoucherHead& head, CQvDatabase& db) {
  ScopedTransaction trans(db);
  if (!LowerIncomeVoucherText(month_, db).empty()) {
    ShowMessage("本月下级收入凭证已生成！", MessageIcon::Error);
    return false;
  }
  if (qvacc::IsMonthClosed(head.TT, db)) {
    ShowMessage(kClosedMonth, MessageIcon::Error);
    return false;
  }
  // Stamping a copy leaves the built postings without head data, so another attempt can start from
  // them with a different head.
  CPostingRecordArray rows = postings_;
  for (CPostingRecord& row : rows) {
    qvde::StampVoucherHead(row, head);
    row.Mk = 0;
  }
  (void)qvde::InsertPostings(0, rows, db);
  const int month = qvacc::MonthNumber(month_);
  // A record with an empty CsNa passes the check above as "no voucher", so it may still be there
  // and is cleared before the insert.
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kLowerIncomeVoucherCode, month}, dbFailOnError);
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
             {kLowerIncomeVoucherCode, month, head.TT, head.CER}, dbFailOnError);
  trans.Commit();
  return true;
}

// ---- loading an income file from the superior ------------------------------------------

std::string IncomeFileLoad::Description() {
  return std::string("　　当本级无国库时，本级的实际收入数据只能由上级提供。当用户") +
         "收到上级提供的收入数据时，使用这里提供的功能载入收入数据。载" + "入收入数据时将会生成一张会计记账凭证。";
}

std::string IncomeFileLoad::MonthOfFile(const std::string& path) {
  // "03_4101_x.xjsr" has the title "03_4101_x" and gives "03". A title shorter than two characters
  // is no error, because substr returns what there is.
  const std::string title = std::filesystem::path(path).stem().string();
  const std::string month = title.substr(0, 2);
  return qvacc::MonthNumber(month) != 0 ? month : std::string();
}

IncomeFileLoad::Step IncomeFileLoad::Start(const std::string& path, CVoucherHead& head, CQvDatabase& db) {
  month_ = MonthOfFile(path);
  CPostingRecordArray general, upward;
  if (ReadIncomeFile(0, path, general) != IncomeFileRead::Read) return Step::Nothing;
  if (ReadIncomeFile(1, path, upward) != IncomeFileRead::Read) return Step::Nothing;
  // Only a file that was read whole is remembered: an unsound one leaves the year file as it was.
  StoreLoadedFile(path, db);
  if (general.empty() && upward.empty()) return Step::Nothing;
  // Every code of the file must be a lowest-level item of this year file.
  std::vector<std::string> incoming, local;
  // Each code is collected once, however many rows carry it.
  for (const CPostingRecordArray* rows : {&upward, &general})
    for (const CPostingRecord& row : *rows)
      if (std::find(incoming.begin(), incoming.end(), row.KNOn[0]) == incoming.end()) incoming.push_back(row.KNOn[0]);
  (void)qvde::SelectDistinctValues("PRG", "KNO", local, db);
  std::string undefined;
  if (!qvde::CollectUndefinedCodes(incoming, local, undefined, true)) {
    ShowMessage("待载入数据中下列代码为：\n" + undefined + "\n的预算科目在本账套中未被定义或非最低级！",
                MessageIcon::Error);
    return Step::Refused;
  }
  generalRows_ = static_cast<int>(general.size());
  rows_ = upward;
  rows_.insert(rows_.end(), general.begin(), general.end());
  // Without a valid month the head stays as the caller gave it. That does not stop a file with
  // general or fund income; only the direct write below insists on the month.
  if (!month_.empty()) {
    head.TT = month_;
    head.T = CPeriodCalendar::GetBoundaryText(db, qvacc::MonthNumber(month_), true);
  }
  if (generalRows_ > 0) return Step::NeedsVoucher;
  if (month_.empty()) {
    ShowMessage("数据文件名中的月份信息被删除！", MessageIcon::Error);
    return Step::Refused;
  }
  // No voucher window runs on this path to supply the maker.
  if (head.OPP.empty()) head.OPP = qvacc::SignedInOperator();
  std::vector<CVoucherLine> lines;
  // Spans the month check and both stages, so the month cannot be closed between the check and the
  // write.
  ScopedTransaction trans(db);
  if (qvacc::IsMonthClosed(month_, db)) {
    ShowMessage(kClosedMonth, MessageIcon::Error);
    return Step::Refused;
  }
  // Called here to complete rows_; the entry lines are dropped, their sums being zero without
  // general or fund rows. All four accounts must be set even so, or the load is refused.
  if (!BuildEntryLines(head, lines, db) || !AfterSave(head, db)) return Step::Refused;
  trans.Commit();
  return Step::Done;
}

bool IncomeFileLoad::BuildEntryLines(const CVoucherHead& head, std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  lines.clear();
  struct Needed {
    int group;
    // The order matters: entries 0 and 1 become the debit accounts, 2 and 3 the credit accounts,
    // and the code below picks them by index.
    const char* name;
  } const needed[4] = {{10, "预算与上级往来"}, {11, "基金与上级往来"}, {0, "一般预算收入"}, {1, "基金预算收入"}};
  std::string accounts[4];
  for (int i = 0; i < 4; ++i) {
    accounts[i] = LoadIncomeGroupAccount(needed[i].group, db).account;
    if (accounts[i].empty()) {
      ShowMessage(FormatString("未设置%s会计科目！", needed[i].name), MessageIcon::Error);
      return false;
    }
  }
  const std::string summary = head.TT + "月份收入";
  double sums[2] = {0, 0};
  // Completes the kept rows in place. Every field set here is overwritten on each call, so
  // building again after a change of head is harmless.
  for (CPostingRecord& row : rows_) {
    row.T = head.T;
    row.TT = head.TT;
    row.Opno = head.OPP;
    row.LY = head.LY;
    row.bz = head.bz;
    row.Mry = summary;
    row.Mk = 0;
    // A row without an item code is treated as handed-up income.
    const char group = row.KNOn[0].empty() ? '2' : row.KNOn[0][0];
    if (group == '0' || group == '1') {
      row.KNO = accounts[group == '0' ? 2 : 3];
      row.Cer = head.CER;
      // Group 0 rows of 100 and 250 and a group 1 row of 40 give sums of 350 and 40: debits of 350
      // and 40 against credits of 350 and 40.
      sums[group - '0'] += row.MY;
    } else {
      // Handed-up income is no part of the voucher: it gets no account and the number of the
      // income tables.
      row.KNO.clear();
      row.Cer = kIncomeTableVoucher;
    }
  }
  // All four lines are made even if a sum is zero.
  lines.push_back(EntryLine(summary, accounts[0], 1, sums[0]));
  lines.push_back(EntryLine(summary, accounts[1], 1, sums[1]));
  lines.push_back(EntryLine(summary, accounts[2], -1, sums[0]));
  lines.push_back(EntryLine(summary, accounts[3], -1, sums[1]));
  return true;
}

bool IncomeFileLoad::AfterSave(const CVoucherHead& head, CQvDatabase& db) {
  ScopedTransaction trans(db);
  if (qvacc::IsMonthClosed(head.TT, db)) {
    ShowMessage(kClosedMonth, MessageIcon::Error);
    return false;
  }
  // Runs before the insert, so loading a month again does not double its handed-up rows.
  db.Execute("Delete From PM Where TT=? And Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=1", {head.TT}, dbFailOnError);
  (void)qvde::InsertPostings(0, rows_, db);
  // Same condition as the delete above, so the rows it finds are those just inserted; general and
  // fund rows keep their mark.
  db.Execute("Update PM Set MK='4' Where TT=? And Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=1", {head.TT},
             dbFailOnError);
  trans.Commit();
  return true;
}

}  // namespace qvtreasury
