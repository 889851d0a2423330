/*
 * Turns reviewed slips into the entry lines of one accounting voucher and the matching posting
 * rows, then ties the slips to the stored voucher. A SlipVoucherPlan carries the work:
 * BuildSlipVoucher narrows its numbers to bookable slips and fills lines and postings,
 * LinkSlipVoucher writes the postings and marks those slips. Slips may change between the two
 * calls, so the second reads each slip's state again.
 */
#include "treasury/slip_voucher.h"

#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_record.h"

namespace qvtreasury {

namespace {

constexpr const char* kHead = "　　根据被选择单据生成如下记账凭证：\r\n";

std::string GroupAccount(int group, CQvDatabase& db) {
  CBudgetAccountItem item;
  return item.LoadGroup(group, std::string(), db) ? item.structure.KNO() : std::string();
}

// Only the detail at index 4 is set for every posting; BuildSlipVoucher adds the others as the
// account needs. Direction is 1 for debit, -1 for credit.
CPostingRecord Posting(const CVoucherHead& head, const CSlipRecord& line, const std::string& account, int direction) {
  CPostingRecord p;
  p.T = head.T;
  p.TT = head.TT;
  p.Cer = head.CER;
  p.Mry = line.Mry;
  p.KNO = account;
  p.KNOn[4] = line.KNOs[4];
  p.Opno = head.OPP;
  p.LY = head.LY;
  p.bz = head.bz;
  p.Mk = 0;
  p.F = direction;
  p.MY = line.My;
  return p;
}

CVoucherLine Entry(const CSlipRecord& line, const std::string& account, int direction) {
  CVoucherLine entry;
  entry.MRY = line.Mry;
  entry.KNO = account;
  entry.F = direction;
  entry.MY = line.My;
  return entry;
}

}  // namespace

// The text restates the booking rules of BuildSlipVoucher by hand, so a changed rule needs a
// changed text.
std::string SlipVoucherDescription(int kind, bool ywd) {
  std::string text = kHead;
  const char* debitOwn = "    这里借方科目是单据中录入的会计科目\r\n";
  if (kind >= 0 && kind <= 3) {
    text += ywd ? "　　借：一般预算外支出\r\n　　    贷：财政专户存款\r\n"
                : "　　借：一般(基金)预算支出\r\n　　    贷：国库预算(基金)存款\r\n";
    return text + debitOwn + "    贷方科目是付款银行账户对应的会计科目";
  }
  if (kind == 8) {
    if (ywd) return text + "　　借：一般预算外支出\r\n　　    贷：未支付额度\r\n" + debitOwn;
    return text + "　　借：一般(基金)预算支出\r\n　　    贷：未支付预算(基金)额度\r\n" + debitOwn +
           "    贷方科目是单据中预算科目对应的未支付预算(基金)额度科目";
  }
  if (kind == 9) {
    if (ywd)
      return text + "　　借：支付额度、\r\n　　    一般预算外支出\r\n　　    贷：财政专户存款\r\n" + debitOwn +
             "    贷方科目是付款账户对应的会计科目";
    return text + "　　借：未支付预算(基金)额度\r\n　　    一般(基金)预算支出\r\n　　    预算(基金)与下级往来\r\n" +
           "　　    贷：国库预算(基金)存款\r\n" + debitOwn + "    贷方科目是付款银行账户对应的会计科目";
  }
  return {};
}

std::string SlipVoucherMonth(int kind, const std::string& listMonth, const std::vector<std::string>& numbers,
                             CQvDatabase& db) {
  if (qvacc::MonthNumber(listMonth) != 0) return listMonth;
  std::string shared;
  for (const std::string& dh : numbers) {
    CSlipRecord slip;
    if (!slip.LoadHead(kind, dh, db) || qvacc::MonthNumber(slip.TT) == 0) continue;
    // Slips of 03 and 03 give 03; 03 and 04 give no shared month. Stopping here matters: with 03,
    // 04, 04 a further round would settle on 04.
    if (!shared.empty() && shared != slip.TT) {
      shared.clear();
      break;
    }
    shared = slip.TT;
  }
  if (!shared.empty()) return shared;
  CVoucherHead fresh;
  qvacc::InitNewVoucherHead(fresh, db, std::string());
  return fresh.TT;
}

std::string BuildSlipVoucher(int kind, const CVoucherHead& head, SlipVoucherPlan& plan, bool ywd, CQvDatabase& db) {
  plan.lines.clear();
  plan.postings.clear();
  std::vector<CVoucherLine> credits;
  std::vector<std::string> booked;
  for (const std::string& dh : plan.numbers) {
    CSlipRecord slip;
    if (!slip.LoadHead(kind, dh, db) || slip.OPNO[1].empty() || !slip.Cer.empty()) continue;
    booked.push_back(dh);
    std::vector<CSlipRecord> lines;
    slip.QuerySlip(kind, dh, lines, db);
    for (const CSlipRecord& line : lines) {
      CBudgetAccountItem item;
      if (line.KNO.empty() || !item.FindGroup(line.KNO, db)) continue;
      const int group = item.group;
      const std::string unpaid = GroupAccount(ywd ? 6 : (group == 3 ? 13 : 12), db);
      if (kind == 8 && unpaid.empty()) continue;
      std::string credit;
      if (kind == 8) {
        credit = unpaid;
      } else {
        CBankAccountRecord payer;
        if (line.MNO[0].empty() || !payer.LoadByCode(line.MNO[0], db) || payer.KKO.empty())
          return FormatString("单据(%s)的付款账户没有对应会计科目！", dh.c_str());
        credit = payer.KKO;
      }
      // Kind 9 debits the account that kind 8 credits. A line of group 3 outside the
      // extra-budgetary form looks up group 13; if that has an account it is debited, if not the
      // line's own KNO is.
      const std::string debit = kind == 9 && !unpaid.empty() ? unpaid : line.KNO;
      plan.lines.push_back(Entry(line, debit, 1));
      CPostingRecord posting = Posting(head, line, debit, 1);
      // The first three details go with the line's own account, so they are left off when the
      // unpaid-quota account is debited.
      if ((group == 2 || group == 3) && debit != unpaid)
        for (int i = 0; i < 3; ++i) posting.KNOn[static_cast<std::size_t>(i)] = line.KNOs[static_cast<std::size_t>(i)];
      if (ywd && group >= 4) posting.KNOn[1] = line.KNOs[1];
      plan.postings.push_back(posting);
      // Only kind 8 gets a credit posting row; for the other kinds the credit stands in the
      // voucher lines alone.
      if (kind == 8) {
        CPostingRecord back = Posting(head, line, credit, -1);
        if (ywd) back.KNOn[1] = line.KNOs[1];
        plan.postings.push_back(back);
      }
      // Held back until the slips are done, so that all debits precede the credits.
      credits.push_back(Entry(line, credit, -1));
    }
  }
  // LinkSlipVoucher works from this list, so slips passed over above are not marked with the
  // voucher.
  plan.numbers = booked;
  plan.lines.insert(plan.lines.end(), credits.begin(), credits.end());
  if (plan.postings.empty()) {
    plan.lines.clear();
    return "无可生成记账凭证的拨款单！";
  }
  return {};
}

std::string LinkSlipVoucher(int kind, const CVoucherHead& head, SlipVoucherPlan& plan, CQvDatabase& db) {
  ScopedTransaction tx(db);
  // All slips are checked before the first write, so a refusal on the last one leaves none of them
  // linked.
  for (const std::string& dh : plan.numbers) {
    CSlipRecord slip;
    if (!slip.LoadHead(kind, dh, db)) return FormatString("单据(%s)已不存在！", dh.c_str());
    if (!slip.Cer.empty()) return FormatString("单据(%s)已生成记账凭证！", dh.c_str());
    if (slip.OPNO[1].empty()) return FormatString("单据(%s)已取消复核！", dh.c_str());
  }
  // The postings were built before the voucher was stored, so they take the head again as it now
  // stands.
  for (CPostingRecord& p : plan.postings) qvde::StampVoucherHead(p, head);
  qvde::InsertPostings(0, plan.postings, db);
  for (const std::string& dh : plan.numbers) CSlipRecord::LinkVoucher(kind, dh, head.TT, head.CER, db);
  tx.Commit();
  return {};
}

}  // namespace qvtreasury
