/*
 * Builds a slip record from the card's typed values, checking each one on the way, and passes it
 * to SaveSlip once all checks are met. The order matters because later checks use earlier results:
 * the day needs year and month, the business month needs the whole date, and the code checks need
 * the group of the chosen item. Every failed check leaves through Refuse, before anything is
 * stored; printing is offered only after the save.
 */
#include "treasury/slip_card_save.h"

#include <strings.h>

#include "doubleentry/ck_km.h"
#include "foundation/dates.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "indicators/budget_account_item.h"
#include "shell/period_calendar.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_print.h"
#include "treasury/slip_quota.h"
#include "treasury/slip_store.h"

namespace qvtreasury {

namespace {

// Both lookups must give exactly 1; the callers report a failure as a code that is missing or not
// at the lowest level.
bool IsLeaf(const std::string& code, CQvDatabase& db) {
  if (code.empty()) return false;
  CCkKm item;
  item.KNO = code;
  return item.Select(db, 0) == 1 && item.Select(db, 1) == 1;
}

// The result keeps saved false and an empty slip, even if part of the record was already filled.
SlipCardResult Refuse(const std::string& message, CardField focus) {
  ShowMessage(message, MessageIcon::Error);
  SlipCardResult r;
  r.message = message;
  r.focus = focus;
  return r;
}

}  // namespace

SlipCardResult SaveCardSlip(const SlipCardState& form, CQvDatabase& db,
                            const std::function<void(const std::string& dh)>& print) {
  if (form.readOnly) return Refuse("文档是只读的！", CardField::None);
  if (form.selectedRows != 1) return Refuse("列表 框中没有唯一的选择项！", CardField::List);
  // The year as four digits: "199" is year 0199, below 1900.
  std::string year = form.year;
  ReformatIntText(year, 4, true);
  // Comparing as text matches the numeric order because both sides have four digits.
  if (year < "1900") return Refuse("年份不合适！", CardField::Year);
  const int y = TextToInt(year);
  const int m = TextToInt(form.month);
  if (m < 1 || m > 12) return Refuse("月份不合适！", CardField::Month);
  const int d = TextToInt(form.day);
  if (d < 1 || d > DaysInMonth(y, m)) return Refuse("日期不合适！", CardField::Day);
  CSlipRecord slip;
  slip.T = year + IntToFixedText(m, 2) + IntToFixedText(d, 2);
  // The business month comes from the period calendar and need not be the calendar month, so TT is
  // not simply taken from m.
  const int business = CPeriodCalendar::GetMonthOfDate(slip.T, db);
  if (business < 1 || business > 12) return Refuse("所录入时间不在本年度内！", CardField::Year);
  slip.TT = IntToFixedText(business, 2);
  slip.DH = form.number;
  ReformatIntText(slip.DH, 5, false);
  slip.My = form.amount;
  // Written as a negation so that NaN is refused along with zero and negative amounts.
  if (!(slip.My >= 0.001)) return Refuse("未录入有效的金额！", CardField::Amount);
  slip.Mry = form.purpose;
  if (slip.Mry.empty()) return Refuse("未指明款项用途！", CardField::Purpose);
  slip.KNO = form.item;
  CBudgetAccountItem group;
  // FindGroup has to run before the tests that read group. Groups 0 and 1 are excluded;
  // BuildPoolingLines uses them as the income accounts.
  if (slip.KNO.empty() || !group.FindGroup(slip.KNO, db) || group.group <= 1 ||
      strcasecmp(group.structure.OP().c_str(), "a") != 0)
    return Refuse("未选择支出项目、或支出项目不正确！", CardField::Item);
  // A code of a single character counts as not entered.
  for (int i = 0; i < 5; ++i) slip.KNOs[static_cast<std::size_t>(i)] = form.codes[i].size() <= 1 ? std::string() : form.codes[i];
  const std::string& budget = slip.KNOs[0];
  if (!group.structure.K(0).empty() && budget.empty()) return Refuse("未录入预算科目！", CardField::BudgetAccount);
  if (!group.structure.K(2).empty() && slip.KNOs[2].empty()) return Refuse("未选择支出类别！", CardField::Category);
  // The first digit must fit the group: (group - 2) % 4 + 3 gives 3 for groups 2 and 6, and 4 for
  // groups 3 and 7.
  if (!IsExtraBudgetForm() && !budget.empty() &&
      (group.group == 2 || group.group == 3 || group.group == 6 || group.group == 7) &&
      budget[0] - '0' != (group.group - 2) % 4 + 3)
    return Refuse("预算科目与会计科目不匹配！", CardField::Item);
  if (!IsLeaf(slip.KNOs[1], db)) return Refuse("未选择业务部门、业务部门不正确！", CardField::Department);
  // Category and budget account may be blank here, since the checks above already refused them
  // where the item requires them; department and unit are always required.
  if (!slip.KNOs[2].empty() && !IsLeaf(slip.KNOs[2], db)) return Refuse("支出类别不正确！", CardField::Category);
  if (!budget.empty() && !IsLeaf(budget, db)) return Refuse("预算科目不存在、或不是最低级！", CardField::BudgetAccount);
  if (!IsLeaf(slip.KNOs[4], db)) return Refuse("预算单位为空、不存在、或不是最低级！", CardField::Unit);
  CBankAccountRecord payer;
  if (form.payer.empty() || !payer.LoadByCode(form.payer, db)) return Refuse("未选择有效的付款账户！", CardField::Payer);
  CBankAccountRecord payee;
  if (form.payee.empty() || !payee.LoadByCode(form.payee, db)) return Refuse("未选择有效的收款账户！", CardField::Payee);
  slip.MNO = {form.payer, form.payee};
  // The payment method follows from the payee account; the form has no field for it.
  slip.Fs = payee.Fs;
  slip.OPNO[0] = SlipOperator();

  SlipStoreRequest request;
  request.head = slip;
  request.lines = {slip};
  if (!form.isNew) {
    CSlipRecord replaced;
    replaced.Fs = slip.Fs;
    // Named by the number it was loaded under, as the typed number may have been changed since.
    replaced.DH = form.loadedNumber;
    request.replaced = replaced;
  }
  SlipCardResult result;
  result.slip = slip;
  if (!SaveSlip(std::move(request), db)) {
    // No message is set on this path, so a caller has to test saved and not an empty message.
    result.focus = CardField::Item;
    return result;
  }
  result.saved = true;
  if (form.printOnSave && AskYesNoCancel("要套打银行凭证吗？") == Answer::Yes) {
    // Calling an empty std::function would throw, hence the test; without a callback the slip goes
    // to PrintDirectSlip, whose result does not affect saved.
    if (print)
      print(slip.DH);
    else
      (void)PrintDirectSlip(slip.DH, db);
  }
  return result;
}

}  // namespace qvtreasury
