/*
 * Keeps one plan through the whole run: PrepareDialog settles the head's month from the plan's
 * numbers, GenerateLines fills the plan and copies its lines, and AfterSave links the slips from
 * that same plan, so it relies on a generation before it.
 */
#include "treasury/gui/slip_voucher_dlg.h"

#include "foundation/interface_services.h"
#include "treasury/slip_quota.h"
#include "ui/wait_box.h"

CSlipVoucherDlg::CSlipVoucherDlg(CQvDatabase& database, const std::string& month, int kind, QWidget* parent)
    : CGenVoucherDlg(database, month, std::string(), parent), kind_(kind) {
  // An empty text leaves the description of the base dialog in place.
  const std::string text = qvtreasury::SlipVoucherDescription(kind, qvtreasury::IsExtraBudgetForm());
  if (!text.empty()) description = text;
}

CSlipVoucherDlg::~CSlipVoucherDlg() = default;

void CSlipVoucherDlg::PrepareDialog() { head.TT = qvtreasury::SlipVoucherMonth(kind_, head.TT, plan_.numbers, db); }

bool CSlipVoucherDlg::GenerateLines() {
  CWaitBox wait;
  const std::string refusal = qvtreasury::BuildSlipVoucher(kind_, head, plan_, qvtreasury::IsExtraBudgetForm(), db);
  if (!refusal.empty()) {
    ShowMessage(refusal, MessageIcon::Error);
    return false;
  }
  lines = plan_.lines;
  return true;
}

bool CSlipVoucherDlg::AfterSave() {
  const std::string refusal = qvtreasury::LinkSlipVoucher(kind_, head, plan_, db);
  if (refusal.empty()) return true;
  ShowMessage(refusal, MessageIcon::Error);
  return false;
}
