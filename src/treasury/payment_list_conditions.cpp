/*
 * Moves the list conditions between their stored texts, the dialog's entries and edits, and the
 * filter used for the slip query. The conversions are plain functions without a window, and the
 * dialog itself is reached through an installed callback, which is the one piece of state kept
 * here. It has to be installed before RunPaymentListDialog can answer true.
 */
#include "treasury/payment_list_conditions.h"

#include <algorithm>

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "treasury/bank_account_record.h"

namespace qvtreasury {

namespace {
PaymentListDialog& Dialog() {
  // Built on the first call, so a dialog can be installed even while other static objects are
  // still being set up.
  static PaymentListDialog dialog;
  return dialog;
}
}  // namespace

PaymentListConditions PaymentListConditions::FromParameters(std::vector<std::string>& texts,
                                                            const std::string& today) {
  if (texts.size() != 8) {
    texts.assign(8, std::string());
    texts[0] = today;
    texts[1] = today;
    texts[2] = "-1";
  }
  PaymentListConditions c;
  c.from = texts[0];
  c.to = texts[1];
  c.kind = TextToInt(texts[2]);
  c.bank = texts[3];
  c.unit = texts[4];
  c.payer = texts[5];
  c.payee = texts[6];
  c.department = texts[7];
  return c;
}

void PaymentListConditions::ToParameters(std::vector<std::string>& texts) const {
  texts = {from, to, std::to_string(kind), bank, unit, payer, payee, department};
}

SlipPeriodFilter PaymentListConditions::Filter() const {
  // The values are matched by position, so their order must follow the members of
  // SlipPeriodFilter, with the dates last.
  return SlipPeriodFilter{kind, bank, unit, payer, payee, department, from, to};
}

std::vector<std::string> PaymentKindEntries() {
  std::vector<std::string> entries = {"0～3.直接支付单据"};
  for (const std::string& m : CBankAccountRecord::GetPaymentMethods()) entries.push_back(m);
  entries.emplace_back("8.支付额度单");
  entries.emplace_back("9.额度支付清单");
  return entries;
}

int PaymentKindIndex(int kind) {
  if (kind >= -1 && kind <= 3) return kind + 1;
  // Kinds 4 to 7 have no entry, hence the jump: kind 3 is entry 4, kind 8 is entry 5.
  if (kind == 8 || kind == 9) return kind - 3;
  return -1;
}

int PaymentKindFromIndex(int index) {
  // No selection gives -1, the same kind as entry 0.
  if (index < 0 || index > 6) return -1;
  return index <= 4 ? index - 1 : index + 3;
}

DateVerdict CheckPaymentListDates(const DateEdits& from, const DateEdits& to, const std::string& first,
                                  const std::string& last) {
  DateVerdict verdict;
  auto check = [&](const DateEdits& d, bool isFrom, std::string& out) {
    const int year = TextToInt(d.year);
    const int month = TextToInt(d.month);
    const int day = TextToInt(d.day);
    auto fail = [&](const char* message, DateEdit fromEdit, DateEdit toEdit) {
      verdict.message = message;
      verdict.edit = isFrom ? fromEdit : toEdit;
      return false;
    };
    if (month < 1 || month > 12) return fail("月份超界！", DateEdit::FromMonth, DateEdit::ToMonth);
    if (year < 1900 || year > 9999) return fail("年份超界！", DateEdit::FromYear, DateEdit::ToYear);
    // Comes after the month and year checks so that DaysInMonth gets a valid pair.
    if (day < 1 || day > DaysInMonth(year, month)) return fail("日期超界！", DateEdit::FromDay, DateEdit::ToDay);
    // A four-digit year gives eight digits, 2024, 3 and 5 becoming "20240305", so comparing texts
    // compares dates.
    out = std::to_string(year * 10000 + month * 100 + day);
    if ((!first.empty() && out < first) || (!last.empty() && out > last))
      return fail("时间不在本会计年度内！", DateEdit::FromYear, DateEdit::ToYear);
    return true;
  };
  // The first failure ends the checks and keeps its message and focus.
  if (!check(from, true, verdict.from) || !check(to, false, verdict.to)) return verdict;
  if (verdict.from > verdict.to) {
    verdict.message = "时间倒置！";
    verdict.edit = DateEdit::FromMonth;
  }
  return verdict;
}

std::string DepartmentOfEntry(const std::string& entry, int codeLength) {
  // With codeLength 4 the entry "01  Office" gives "01  " and then "801"; a negative length counts
  // as 0 and gives "".
  const std::string code = entry.substr(0, static_cast<std::size_t>(std::max(0, codeLength)));
  const std::size_t end = code.find_last_not_of(' ');
  if (end == std::string::npos) return {};
  return "8" + code.substr(0, end + 1);
}

int EntryBeginningWith(const std::vector<std::string>& entries, const std::string& text) {
  if (text.empty()) return 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].empty() && entries[i].compare(0, text.size(), text) == 0) return static_cast<int>(i);
  return 0;
}

void InstallPaymentListDialog(PaymentListDialog dialog) { Dialog() = std::move(dialog); }

bool RunPaymentListDialog(CQvDatabase& db, PaymentListConditions& conditions) {
  // Without an installed dialog the answer is false, as on cancel, and the conditions stay
  // unchanged.
  return Dialog() ? Dialog()(db, conditions) : false;
}

}  // namespace qvtreasury
