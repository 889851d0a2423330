/*
 * Generates the pooling income voucher in the shared voucher dialog: GenerateLines builds
 * voucher_, and AfterSave stores its postings.
 */
#include "treasury/gui/pooling_voucher_dlg.h"

#include "ui/wait_box.h"

CPoolingVoucherDlg::CPoolingVoucherDlg(CQvDatabase& database, const std::string& month, QWidget* parent)
    : CGenVoucherDlg(database, month, std::string(), parent) {
  description = std::string("　　此处生成计提某月统筹收入的记账凭证：\r\n") + "　　借：单位预算外收入\r\n" +
                "　　    贷：统筹收入\r\n" + "    这里计提的统筹收入＝单位预算外收入×统筹比\r\n" +
                "    统筹收入按单位和科目计提，仅提做了“统筹”标计的凭证，统筹比按单位设置。";
}

bool CPoolingVoucherDlg::GenerateLines() {
  CWaitBox wait;
  if (!qvtreasury::BuildPoolingLines(head.TT, head, voucher_, db)) return false;
  // On failure lines keeps its former content.
  lines = voucher_.lines;
  return true;
}

// Relies on voucher_ from the last GenerateLines; nothing is recalculated here.
bool CPoolingVoucherDlg::AfterSave() { return qvtreasury::StorePoolingPostings(head.TT, head, voucher_.postings, db); }
