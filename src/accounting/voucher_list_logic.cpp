/*
 * Turns the list's filter into a bound Where condition and loads the matching heads, and runs
 * delete, review, copy and paste over chosen vouchers. The filter also travels to and from a
 * vector of texts with fixed positions. The delete, review and paste runs take one voucher at a
 * time: a refused voucher is skipped, while an engine error ends the run, after the finished keys
 * are logged, and is passed on. Pasting splits each clipboard item into a key and lets
 * CopyVoucherFrom do the checks and the write.
 */
#include "accounting/voucher_list_logic.h"

#include "accounting/paste_source_file.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_review.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_data_type.h"
#include "accounting/zw_subt.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/log_entry.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"

namespace qvacc {

namespace {

VoucherListDialogRunner& Runner() {
  static VoucherListDialogRunner runner;
  return runner;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string At(const std::vector<std::string>& c, std::size_t i) { return i < c.size() ? c[i] : std::string(); }

void Log(const std::string& note) { CQvLogEntry(CZwDataType::kModuleId, 5, note); }

}  // namespace

// Only switching a flag on touches the others; switching one off changes nothing else. Reviewable
// may stand together with unreviewed, and cancellable with reviewed, because those pairs do not
// contradict each other.
void SetListFlag(VoucherListFilter& f, ListFlag flag, bool on) {
  switch (flag) {
    case ListFlag::Reviewable:
      f.reviewable = on;
      if (on) f.cancellable = f.reviewed = false;
      break;
    case ListFlag::Cancellable:
      f.cancellable = on;
      if (on) f.reviewable = f.unreviewed = false;
      break;
    case ListFlag::Unreviewed:
      f.unreviewed = on;
      if (on) f.reviewed = f.cancellable = false;
      break;
    case ListFlag::Reviewed:
      f.reviewed = on;
      if (on) f.unreviewed = f.reviewable = false;
      break;
  }
}

ListCondition BuildVoucherListCondition(const VoucherListFilter& f, const std::string& operatorNo,
                                        const std::string& closedMonth) {
  ListCondition c;
  // The values are bound by position, so each piece must append its parameters right after its
  // text and in the order of its question marks.
  auto piece = [&c](const std::string& text) { c.text += (c.text.empty() ? "" : " And ") + text; };
  if (!f.month.empty()) {
    piece("TT=?");
    c.params.emplace_back(f.month);
  }
  if (!f.voucherClass.empty()) {
    piece("CER Like ?");
    c.params.emplace_back(jetsql::LikeLiteral(f.voucherClass) + "*");
  }
  if (!f.maker.empty()) {
    piece("OPP=?");
    c.params.emplace_back(f.maker);
  }
  if (!f.reviewer.empty()) {
    piece("OPN=?");
    c.params.emplace_back(f.reviewer);
  }
  if (f.reviewable) {
    // The Or needs its own parentheses because further pieces are joined with And. An empty
    // reviewer and a Null one both count as unreviewed.
    piece("OPP<>? And (OPN='' Or OPN Is Null)");
    c.params.emplace_back(operatorNo);
  }
  if (f.cancellable) {
    // Months are two-digit texts, so comparing them as text follows the calendar: with closed
    // month "03", vouchers from "04" on qualify.
    piece("OPN=? And TT>?");
    c.params.emplace_back(operatorNo);
    c.params.emplace_back(closedMonth);
  }
  if (f.unreviewed) piece("(OPN='' Or OPN Is Null)");
  if (f.reviewed) piece("OPN<>'' And OPN Is Not Null");
  return c;
}

// A position beyond the end of the vector reads as empty, so a short vector simply leaves those
// fields unset. A month text that gives no month number becomes "no month filter" instead of a
// condition that matches nothing.
VoucherListFilter FilterFromConditions(const std::vector<std::string>& c) {
  VoucherListFilter f;
  f.month = At(c, 0);
  if (MonthNumber(f.month) == 0) f.month.clear();
  f.reviewable = At(c, 3) == "1";
  f.cancellable = At(c, 4) == "1";
  f.voucherClass = At(c, 5);
  f.maker = At(c, 6);
  f.reviewer = At(c, 7);
  f.unreviewed = At(c, 9) == "1";
  f.reviewed = At(c, 10) == "1";
  return f;
}

void FilterToConditions(const VoucherListFilter& f, std::vector<std::string>& c) {
  // The vector only grows and slots 1, 2 and 8 are not written, so what other code keeps there
  // survives; slot 8 holds the keys chosen in the dialog.
  if (c.size() < 11) c.resize(11);
  c[0] = f.month;
  c[3] = Flag(f.reviewable);
  c[4] = Flag(f.cancellable);
  c[5] = f.voucherClass;
  c[6] = f.maker;
  c[7] = f.reviewer;
  c[9] = Flag(f.unreviewed);
  c[10] = Flag(f.reviewed);
}

std::vector<CVoucherHead> LoadVoucherList(const VoucherListFilter& filter, CQvDatabase& db) {
  // The count of closed months is padded to two digits to be comparable with TT: 3 becomes "03".
  const ListCondition c = BuildVoucherListCondition(filter, SignedInOperator(), IntToFixedText(ClosedMonths(db), 2));
  std::vector<CVoucherHead> heads;
  LoadVoucherHeadList(c.text, heads, db, c.params);
  return heads;
}

std::string VoucherName(const VoucherKey& key) { return key.month + "月份 " + key.number + "号凭证"; }

int DeleteVoucherKeys(const std::vector<VoucherKey>& keys, CQvDatabase& db) {
  if (keys.empty()) return 0;
  if (!AskYesNo(FormatString("真的要删除这 %d 张凭证吗？", static_cast<int>(keys.size())))) return 0;
  const std::string me = SignedInOperator();
  std::string note = "删除凭证：";
  int deleted = 0;
  try {
    for (const VoucherKey& key : keys) {
      const std::string name = VoucherName(key);
      CVoucherHead head;
      // The key's form is tested first, so a malformed key never reaches the database.
      if (!IsVoucherKey(key) || LoadVoucherHead(key.month, key.number, head, db) != 1) {
        ShowMessage(name + "不存在！");
        continue;
      }
      if (IsMonthClosed(head.TT, db)) {
        ShowMessage(name + "已被月结，不能删除！");
        continue;
      }
      if (!head.OPN.empty()) {
        ShowMessage(name + "已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。");
        continue;
      }
      if (head.OPP != me) {
        std::string meName;
        if (CQvSession* s = GetSession()) meName = s->Environment().GetOperatorName();
        ShowMessage(name + "不能被" + me + "(" + meName + ")操作员删除！");
        continue;
      }
      if (DeleteVouchers(key.month, key.number, db, true) != DeleteVerdict::Deleted) {
        ShowMessage(name + "无法被删除！");
        continue;
      }
      note += key.Text() + " ";
      ++deleted;
    }
  } catch (const CQvDbException&) {
    // No transaction spans the run, so the vouchers already deleted are logged here before the
    // error goes on to the caller.
    if (deleted > 0) Log(note);
    throw;
  }
  if (deleted > 0) Log(note);
  return deleted;
}

// ReviewVoucher and CancelVoucherReview each open their own transaction, so a refusal or an error
// leaves the vouchers finished earlier in the run as they are.
int ReviewVoucherKeys(const std::vector<VoucherKey>& keys, bool cancel, CQvDatabase& db,
                      const VoucherRunStep& step) {
  std::string note = cancel ? "取消复核：" : "复核：";
  int done = 0;
  try {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const VoucherKey& key = keys[i];
      if (step) step(i, keys.size());
      std::string message;
      const bool ok = cancel ? CancelVoucherReview(message, key.month, key.number, db)
                             : ReviewVoucher(message, key.month, key.number, db);
      if (!ok) {
        ShowMessage(message, MessageIcon::None);
        continue;
      }
      note += key.Text() + " ";
      ++done;
    }
  } catch (const CQvDbException&) {
    if (done > 0) Log(note);
    throw;
  }
  if (done > 0) Log(note);
  return done;
}

// Reads head and lines from the source but checks month, accounts and number against db, where the
// copy is written. The key keeps its old value on every refusal and is replaced only after the
// commit.
bool CopyVoucherFrom(CQvDatabase& source, VoucherKey& key, bool sameFile, const std::string& filterMonth,
                     CQvDatabase& db) {
  const std::string name = VoucherName(key);
  CVoucherHead head;
  if (!IsVoucherKey(key) || LoadVoucherHead(key.month, key.number, head, source) != 1) {
    ShowMessage(name + "不存在！");
    return false;
  }
  std::vector<CVoucherLine> lines;
  if (head.LoadLines(key.month, key.number, lines, source) < 0) return false;
  std::string month = key.month;
  if (sameFile)
    month = !filterMonth.empty() ? filterMonth : SqlString(&db, "Select iif(Count(*)>0,Max(TT),'01') From Cerdir");
  if (IsMonthClosed(month, db)) {
    ShowMessage(name + "所在月份已月结，不能粘贴！");
    return false;
  }
  // The count must be exactly 1: none means the account is missing here, more than one means it
  // has accounts below it.
  for (const CVoucherLine& line : lines) {
    CZwSubt account(CZwSubt::kAccounts);
    if (CountAccounts(line.KNO, account, db) != 1) {
      ShowMessage(name + "的会计科目在本年度不存在或非最低级，不能粘贴！");
      return false;
    }
  }
  // Dates are "yyyymmdd" texts and compare in date order. A voucher of month "03" copied to "05"
  // takes the boundary date of "05"; one that stays in its month keeps its date unless that lies
  // after the boundary.
  const std::string end = CPeriodCalendar::GetBoundaryText(db, MonthNumber(month), true);
  if (head.T > end || month != key.month) head.T = end;
  head.TT = month;
  ScopedTransaction transaction(db);
  CVoucherHead taken;
  // The number is kept while it is free in the target month. If it is taken, the next number of
  // the same class is used, or of the default class when the number belongs to none. Returning
  // without a number leaves the transaction uncommitted.
  if (LoadVoucherHead(month, head.CER, taken, db) == 1) {
    std::string cls = FindVoucherClassOfNumber(head.CER, db);
    if (cls.empty()) cls = GetVoucherClassOrDefault("", db);
    head.CER = NextVoucherNumber(cls, month, db);
    if (head.CER.empty()) {
      ShowMessage(name + "：" + kNoNumberLeft);
      return false;
    }
  }
  // The copy belongs to the signed-in operator and starts unreviewed, whatever maker, reviewer and
  // state the source voucher had.
  head.OPP = SignedInOperator();
  head.OPN.clear();
  head.MK = "0";
  if (!SaveVoucher(head, db)) {
    ShowMessage(name + "不能粘贴！");
    return false;
  }
  InsertVoucherLine(head, lines, db);
  // The key still names the source voucher here while the head already carries the new month and
  // number; the extras need both, so the key must not be replaced earlier.
  if (HasApp())
    if (auto* module = dynamic_cast<CZwDataType*>(GetApp().Modules().Find(CZwDataType::kModuleId)))
      module->CopyVoucherExtras(key.month, key.number, head.T, head.TT, head.CER, source, db);
  transaction.Commit();
  key = {head.TT, head.CER};
  return true;
}

bool CopyVoucherKeys(const std::vector<VoucherKey>& keys, CQvDatabase& db) {
  std::vector<std::string> items;
  for (const VoucherKey& k : keys) items.push_back(k.Text());
  return qvlist::PutClipboardItems(kVoucherClipboardFormat, false, db.GetName(), items);
}

std::vector<VoucherKey> PasteVoucherKeys(CQvDatabase& db, const std::string& filterMonth,
                                         const VoucherRunStep& step) {
  std::vector<VoucherKey> pasted;
  std::vector<std::string> items;
  bool cut = false;
  std::string sourceName;
  if (!qvlist::TakeClipboardItems(kVoucherClipboardFormat, items, cut, sourceName) || items.empty()) return pasted;
  if (ClosedMonths(db) >= 12) {
    ShowMessage("本年度已做年结！", MessageIcon::Error);
    return pasted;
  }
  PasteSourceFile source(db, sourceName);
  if (source.Get() == nullptr) {
    ShowMessage(source.FailureMessage());
    return pasted;
  }
  try {
    // From the last key to the first, as the list shows them.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      // The distance from rbegin gives the position in run order, so the last clipboard item is
      // reported as 0.
      if (step) step(static_cast<std::size_t>(it - items.rbegin()), items.size());
      std::vector<VoucherKey> keys = SplitVoucherKeys(*it);
      // The length test is needed besides the split, because SplitVoucherKeys drops a short tail:
      // an eight-byte item would still give one key.
      if (keys.size() != 1 || gbk::Length(*it) != kVoucherKeyBytes || !IsVoucherKey(keys.front())) {
        ShowMessage("“" + gbk::Cut(*it, 40) + "”不是凭证号，不能粘贴！");
        continue;
      }
      // Works on a copy of the key because CopyVoucherFrom overwrites it; the list and the log
      // therefore hold the new keys, not those from the clipboard.
      VoucherKey key = keys.front();
      if (CopyVoucherFrom(*source.Get(), key, source.IsSelf(), filterMonth, db)) pasted.push_back(key);
    }
  } catch (const CQvDbException&) {
    if (!pasted.empty()) Log("粘贴凭证：" + JoinVoucherKeys(pasted));
    throw;
  }
  if (!pasted.empty()) Log("粘贴凭证：" + JoinVoucherKeys(pasted));
  return pasted;
}

void InstallVoucherListDialog(VoucherListDialogRunner runner) { Runner() = std::move(runner); }

bool RunVoucherListDialog(CQvDoc& document, bool summary) { return Runner() ? Runner()(document, summary) : false; }

}  // namespace qvacc
