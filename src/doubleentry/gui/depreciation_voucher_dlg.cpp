/*
 * Turns the general voucher-generating dialog into the depreciation one by supplying its
 * description and overriding the step that fills the lines.
 */
#include "doubleentry/gui/depreciation_voucher_dlg.h"

#include "accounting/voucher_rules.h"
#include "doubleentry/asset_depreciation.h"
#include "foundation/dates.h"
#include "ui/wait_box.h"

CDepreciationVoucherDlg::CDepreciationVoucherDlg(CQvDatabase& database, QWidget* parent)
    : CGenVoucherDlg(database, FormatLocalTime("%m"), std::string(), parent) {
  description = std::string("　　此处提供生成固定资产折旧凭证，折旧的计提根据固定资产") +
                "卡片，影响折旧数额的因素有固定资产的折旧方法、原值、残值、" +
                "使用年限(或总工作量)、折旧计提期(或当期折旧计提的工作量)等。" +
                "因此，在生成固定资产折旧凭证前应当确保固定资产卡片内容准确无误。";
}

bool CDepreciationVoucherDlg::GenerateLines() {
  CWaitBox wait;
  qvde::GenerateDepreciationLines(db, qvacc::FileYear(db), head.TT, lines);
  // The result is true even when no line was produced, so an empty list is not reported as a
  // failure here.
  return true;
}
