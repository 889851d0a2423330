#pragma once
// "计提固定资产折旧..." (43714): the generate-vouchers dialog whose lines are the
// depreciation of every fixed-asset card for the business month of the voucher date.

#include "accounting/gui/gen_voucher_dlg.h"

class CDepreciationVoucherDlg : public CGenVoucherDlg {
  Q_OBJECT
 public:
  static constexpr int kCommand = 43714;
  /// On the year database, proposing the current calendar month.
  explicit CDepreciationVoucherDlg(CQvDatabase& db, QWidget* parent = nullptr);

 protected:
  /// Under a wait box, the lines of every card (qvde::GenerateDepreciationLines); true.
  bool GenerateLines() override;
};
