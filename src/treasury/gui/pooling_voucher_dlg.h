#pragma once
// "计提统筹" (dialog 796 with the pooling explanation): generates the month's pooling
// voucher of the extra-budgetary form (qvtreasury/pooling_voucher.h) and writes its
// postings and the month's 9141 row inside the voucher's transaction.

#include "accounting/gui/gen_voucher_dlg.h"
#include "treasury/pooling_voucher.h"

class CPoolingVoucherDlg : public CGenVoucherDlg {
  Q_OBJECT
 public:
  /// On the year database with the month proposed.
  CPoolingVoucherDlg(CQvDatabase& db, const std::string& month, QWidget* parent = nullptr);

 protected:
  /// Under a wait box: qvtreasury::BuildPoolingLines for the head's month.
  bool GenerateLines() override;
  /// qvtreasury::StorePoolingPostings for the head's month.
  bool AfterSave() override;

 private:
  qvtreasury::PoolingVoucher voucher_;
};
