#pragma once
// The payment business list 财政支付业务清单 (document kind 236): the stored slip lines of
// a date range that pass the chosen filters, one row each, with one total row. Read-only;
// every opening asks the conditions, which the template entry's eight texts keep from
// one opening to the next. File New makes nothing.

#include <string>

#include "docframe/module_api.h"
#include "treasury/payment_list_conditions.h"

namespace qvtreasury {
inline constexpr int kPaymentListKind = 236;

/// Installs "CBkSheetDoc" and "CBkSheetView".
void InstallPaymentListClasses();

/// 时间 of a slip dated `date` in the list of [from, to]: the day alone when both dates
/// share year and month, "mm.dd" when they share the year, else "yyyy.mm.dd".
[[nodiscard]] std::string PaymentListTime(const std::string& date, const std::string& from, const std::string& to);
/// 金额: the amount with at most two decimals, no trailing zeros, no separators.
[[nodiscard]] std::string PaymentListAmount(double amount);
/// 备注: the payment method of the slip kind without its "n." (拨款, 信汇, 电汇, 转账) for
/// a list of direct-payment kinds (selector up to 3); "" otherwise.
[[nodiscard]] std::string PaymentListRemark(int selector, int slipKind);
}  // namespace qvtreasury

class CBkSheetDoc : public CQvDoc {
 public:
  /// Column codes (last two digits).
  enum Column { kTime = 10, kSerial = 11, kSummary = 12, kUnit = 13, kAccount = 14, kPayer = 15, kPayeeName = 16,
                kDepartment = 17, kCategory = 18, kLedgerAccount = 19, kAmount = 20, kRemark = 21, kPayeeNo = 22,
                kAccountCode = 23 };

  /// The conditions from the entry's eight texts (today of the accounting year and every
  /// direct-payment kind the first time).
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// 时间 is always shown; the others keep the stored choice.
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// File New: false. Open: the condition dialog; OK stores the conditions in the entry.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// One row per slip line of the conditions, in date, number and line order.
  void LoadRows() override;

  [[nodiscard]] const qvtreasury::PaymentListConditions& Conditions() const { return conditions_; }

 private:
  qvtreasury::PaymentListConditions conditions_;
};

class CBkSheetView : public CForthView {
 public:
  /// One total row, then the base layout.
  void InitLayout() override;
  /// "时间段": the Chinese text of the date range.
  void GetHeadNoteValue(CFormHeadNote& note) override;
};
