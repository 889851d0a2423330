#pragma once
// The windows of the extra-budgetary documents: the voucher frame "CYwChild", the
// pooling dialog of CYwTcDoc and the unit-and-account picker of CYwBookDoc.

namespace qvtreasury::gui {

/// Installs the frame class "CYwChild" (the plain voucher window for a document without
/// postings), CPoolingVoucherDlg as CYwTcDoc's dialog and the sub-account table dialog
/// (pick mode, units, the accounts as its choice list) as CYwBookDoc's picker. Caller:
/// the treasury module's window class, when it is made.
void InstallExtraBudgetWindows();

}  // namespace qvtreasury::gui
