#pragma once
// The conditions of the payment business list (财政支付业务清单) and the rules of its
// open dialog (938): the eight remembered texts, the kind entries and their mapping to
// slip kinds, the date checks of OK and the stored forms of department and unit.

#include <functional>
#include <string>
#include <vector>

#include "treasury/slip_period_query.h"

class CQvDatabase;

namespace qvtreasury {

struct PaymentListConditions {
  std::string from;        ///< "yyyymmdd", inclusive
  std::string to;          ///< "yyyymmdd", inclusive
  int kind = -1;           ///< -1 every direct-payment kind, 0..3 one of them, 8, 9
  std::string bank;        ///< payee bank name, "" any
  std::string unit;        ///< "9" + unit code, "" any
  std::string payer;       ///< payer account code, "" any
  std::string payee;       ///< payee account code, "" any
  std::string department;  ///< "8" + department code, "" any

  /// Reads texts 0..7 (from, to, kind, bank, unit, payer, payee, department). A list of
  /// any other length becomes eight texts: `today` ("yyyymmdd") for both dates, kind
  /// "-1", the rest empty; the list is rewritten so.
  static PaymentListConditions FromParameters(std::vector<std::string>& texts, const std::string& today);
  /// Writes the eight texts (the kind as "%d").
  void ToParameters(std::vector<std::string>& texts) const;
  [[nodiscard]] SlipPeriodFilter Filter() const;
};

/// The entries of the kind list: "0～3.直接支付单据", the four payment methods, then
/// "8.支付额度单" and "9.额度支付清单".
[[nodiscard]] std::vector<std::string> PaymentKindEntries();
/// Entry index of a kind: kind + 1 up to 3 (-1 gives 0), kind - 3 for 8 and 9; -1 else.
[[nodiscard]] int PaymentKindIndex(int kind);
/// Kind of an entry index: index - 1 up to 4, index + 3 above, -1 for no selection.
[[nodiscard]] int PaymentKindFromIndex(int index);

/// The edit a failed check of OK puts the focus on.
enum class DateEdit { None, FromYear, FromMonth, FromDay, ToYear, ToMonth, ToDay };

struct DateEdits {
  std::string year, month, day;
};

struct DateVerdict {
  std::string message;  ///< "" when the dates pass
  DateEdit edit = DateEdit::None;
  std::string from, to;  ///< the passing dates as eight digits
};

/// The checks of OK, from date first, each date: month 1..12 ("月份超界！"), year
/// 1900..9999 ("年份超界！"), day within the month ("日期超界！"), the date within
/// [first, last] of the business calendar as texts ("时间不在本会计年度内！"; an empty
/// bound is not checked); then "时间倒置！" when from is after to (focus: from month).
[[nodiscard]] DateVerdict CheckPaymentListDates(const DateEdits& from, const DateEdits& to, const std::string& first,
                                                const std::string& last);
/// The stored department of a department-list entry: "8" + its first `codeLength`
/// characters; "" for an empty entry.
[[nodiscard]] std::string DepartmentOfEntry(const std::string& entry, int codeLength);
/// The index of the first non-empty entry that begins with `text`; 0 (the empty entry)
/// when `text` is empty or no entry begins with it.
[[nodiscard]] int EntryBeginningWith(const std::vector<std::string>& entries, const std::string& text);

/// The condition dialog as the Qt-free list reaches it: the conditions in, the chosen
/// ones out; true on OK.
using PaymentListDialog = std::function<bool(CQvDatabase& db, PaymentListConditions& conditions)>;
void InstallPaymentListDialog(PaymentListDialog dialog);
[[nodiscard]] bool RunPaymentListDialog(CQvDatabase& db, PaymentListConditions& conditions);

}  // namespace qvtreasury
