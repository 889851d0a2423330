/*
 * Checks a slip and writes it to YsMoney, replacing an earlier slip where one is named. Checks on
 * the request alone run before the transaction opens; closed month, number, deletion refusal and
 * quota are checked inside it, ahead of the first write. Outcomes travel back as a
 * SlipStoreResult. SaveSlip turns them into messages and feeds the overruns a person agreed to
 * back into StoreSlip until the slip is stored or given up.
 */
#include "treasury/slip_store.h"

#include <cmath>

#include "accounting/voucher_rules.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvtreasury {

namespace {

constexpr double kLeastAmount = 0.0001;

SlipStoreResult Verdict(SlipStoreOutcome outcome, std::string message = {}) {
  SlipStoreResult r;
  r.outcome = outcome;
  r.message = std::move(message);
  return r;
}

bool IsKind(int kind) { return (kind >= 0 && kind <= 3) || kind == 8 || kind == 9; }

bool IsDigits(const std::string& text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

/// The first text too wide for its column: "<label>不能超过%d个字节！".
std::string WidthRefusal(const CSlipRecord& line) {
  struct Column {
    const std::string* text;
    const char* label;
    std::size_t width;
  };
  // Widths follow the columns of the YsMoney table, so a change there has to be made here as well.
  // Length counts GBK bytes: a Chinese character takes two, so 摘要 holds 20 of them.
  const Column columns[] = {{&line.Mry, "摘要", 40},        {&line.KNO, "会计科目", 25},
                            {&line.KNOs[0], "预算科目", 16}, {&line.KNOs[1], "业务部门", 16},
                            {&line.KNOs[2], "支出类别", 16}, {&line.KNOs[3], "子目", 16},
                            {&line.KNOs[4], "单位", 16},     {&line.MNO[0], "付款账户", 4},
                            {&line.MNO[1], "收款账户", 4}};
  for (const Column& c : columns)
    if (gbk::Length(*c.text) > c.width) return FormatString("%s不能超过%d个字节！", c.label, static_cast<int>(c.width));
  return {};
}

/// The checks that need no database; "" when the request may go on.
SlipStoreResult CheckRequest(const SlipStoreRequest& request) {
  const CSlipRecord& head = request.head;
  if (!IsDigits(head.DH, 5)) return Verdict(SlipStoreOutcome::NoNumber, "未录入有效凭证号\n\n不能存盘！");
  if (!IsKind(head.Fs) || !IsDigits(head.T, 8))
    return Verdict(SlipStoreOutcome::BadLine, "单据类别或日期不合适，不能存盘！");
  for (const CSlipRecord& line : request.lines) {
    // The finite test is needed as well: a NaN compares false with 1e14 and would pass the range
    // test.
    if (!std::isfinite(line.My) || std::fabs(line.My) >= 1e14)
      return Verdict(SlipStoreOutcome::BadLine, "金额不合适，不能存盘！");
    if (!IsKind(line.Fs) || !CSlipRecord::SameFamily(head.Fs, line.Fs))
      return Verdict(SlipStoreOutcome::BadLine, "单据类别或日期不合适，不能存盘！");
    std::string refusal = WidthRefusal(line);
    if (!refusal.empty()) return Verdict(SlipStoreOutcome::BadLine, std::move(refusal));
  }
  return Verdict(SlipStoreOutcome::Stored);
}

// An earlier Yes covers an overrun of the same line while the figures are no worse. After
// accepting 1200 against a limit of 1000, an amount of 1150 still passes, but a limit of 900 asks
// again. The 1e-6 absorbs floating-point noise.
bool IsAccepted(const QuotaOverrun& over, const std::vector<QuotaOverrun>& accepted) {
  for (const QuotaOverrun& a : accepted)
    if (a.line == over.line && over.limit >= a.limit - 1e-6 && over.amount <= a.amount + 1e-6) return true;
  return false;
}

bool Taken(int kind, const std::string& dh, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From YsMoney Where " + CSlipRecord::KindCondition(kind) + " And DH=?", {dh}) > 0;
}

}  // namespace

SlipStoreResult StoreSlip(const SlipStoreRequest& request, CQvDatabase& db) {
  SlipStoreResult checked = CheckRequest(request);
  if (!checked.Stored()) return checked;
  const CSlipRecord& head = request.head;
  std::vector<CSlipRecord> lines;
  // The magnitude decides, so a line of -50 is kept and one of 0.00005 dropped.
  for (const CSlipRecord& line : request.lines)
    if (std::fabs(line.My) >= kLeastAmount) lines.push_back(line);
  if (lines.empty()) return Verdict(SlipStoreOutcome::NoLines, "没有有效记录行！");

  ScopedTransaction tx(db);
  if (qvacc::IsMonthClosed(head.TT, db)) return Verdict(SlipStoreOutcome::MonthClosed, "本月已作月结，不能再作凭证！");
  const std::optional<CSlipRecord>& old = request.replaced;
  // A slip saved under its own number must skip the number check, because its old rows are still
  // in the table and would count as taken.
  const bool sameNumber = old && CSlipRecord::SameFamily(old->Fs, head.Fs) && old->DH == head.DH;
  if (!sameNumber && Taken(head.Fs, head.DH, db)) return Verdict(SlipStoreOutcome::NumberTaken, "该单号已被使用！");
  if (old) {
    std::string refusal = CSlipRecord::DeleteRefusal(old->Fs, old->DH, db);
    if (!refusal.empty()) return Verdict(SlipStoreOutcome::Refused, std::move(refusal));
  }
  if (request.checkQuota) {
    // The replaced slip's kind and number let its own amounts be left out; a new slip passes an
    // empty number.
    const std::vector<QuotaProbe> probes = CollectQuotaProbes(head.Fs, old ? old->Fs : head.Fs,
                                                              old ? old->DH : std::string(), lines,
                                                              IsExtraBudgetForm(), db);
    std::vector<QuotaOverrun> over = FindQuotaOverruns(probes);
    bool allAccepted = true;
    for (const QuotaOverrun& o : over) allAccepted = allAccepted && IsAccepted(o, request.accepted);
    if (!allAccepted) {
      // The whole list goes back, accepted overruns included, because SaveSlip replaces its
      // accepted list with it.
      SlipStoreResult r = Verdict(SlipStoreOutcome::OverQuota);
      r.overruns = std::move(over);
      return r;  // the transaction rolls back: nothing was written yet
    }
  }
  // The old rows must go before the new ones come, or a slip keeping its number would hold both
  // sets.
  if (old) db.Execute("Delete From YsMoney Where " + CSlipRecord::KindCondition(old->Fs) + " And DH=?", {old->DH});
  const std::string maker = SlipOperator();
  int rn = 0;
  // Number, date and month come from the head, the kind from each line. RN counts the kept lines
  // from 0, so of three lines with a zero amount in the middle one the others get 0 and 1.
  for (const CSlipRecord& line : lines) {
    db.Execute(
        "Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
        "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','','',0)",
        {std::to_string(line.Fs), head.DH, head.T, head.TT, rn, line.Mry, line.KNO, line.KNOs[0], line.KNOs[1],
         line.KNOs[2], line.KNOs[3], line.KNOs[4], RoundTo(line.My, 2), line.MNO[0], line.MNO[1], maker});
    ++rn;
  }
  tx.Commit();
  SlipStoreResult r = Verdict(SlipStoreOutcome::Stored);
  r.written = rn;
  return r;
}

bool SaveSlip(SlipStoreRequest request, CQvDatabase& db) {
  for (;;) {
    SlipStoreResult r = StoreSlip(request, db);
    if (r.Stored()) return true;
    if (r.outcome != SlipStoreOutcome::OverQuota) {
      ShowMessage(r.message, MessageIcon::Error);
      return false;
    }
    // Only a deliberate 是 stores an overspend: Enter answers 否.
    if (AskYesNoCancel(QuotaQuestion(r.overruns), QuotaQuestionLook()) != Answer::Yes) return false;
    request.accepted = std::move(r.overruns);
  }
}

}  // namespace qvtreasury
