#pragma once
// "生成会计记账凭证" over selected slips: the slip list (command 44409) and the slip card
// list build it with the year database, the month filter and the slip kind (the
// document's kind modulo 10), put the selected handling numbers into `numbers`, and run
// it modally. After OK, `numbers` holds the slips linked to the new voucher (the caller
// selects them); the rules are in treasury/slip_voucher.h.

#include <string>
#include <vector>

#include "accounting/gui/gen_voucher_dlg.h"
#include "treasury/slip_voucher.h"

class CSlipVoucherDlg : public CGenVoucherDlg {
  Q_OBJECT
 public:
  static constexpr int kCommand = 44409;
  /// The explanation of the kind's booking rule is shown above the head.
  CSlipVoucherDlg(CQvDatabase& db, const std::string& month, int kind, QWidget* parent = nullptr);
  ~CSlipVoucherDlg() override;

  /// The handling numbers to book; after a generation only the booked ones.
  std::vector<std::string>& Numbers() { return plan_.numbers; }
  [[nodiscard]] const qvtreasury::SlipVoucherPlan& Plan() const { return plan_; }

 protected:
  /// A list showing every month gives no month: the voucher's month is proposed from the
  /// chosen slips (qvtreasury::SlipVoucherMonth).
  void PrepareDialog() override;
  /// Under a wait box, the lines and posting rows of the slips; a refusal is shown
  /// (error icon) and stops the saving.
  bool GenerateLines() override;
  /// Posting rows and slip links, inside the voucher's transaction; a refusal is shown
  /// and undoes the voucher.
  bool AfterSave() override;

 private:
  int kind_;
  qvtreasury::SlipVoucherPlan plan_;
};
