#pragma once
// The windows of the double-entry voucher (kind 100): its frame class "CCkpzChild" for
// the frame host, with the accounting voucher windows (list dialog, account chooser,
// the printer of the key list) it builds on.

namespace qvde::gui {

/// Installs the frame class "CCkpzChild" and the accounting voucher windows
/// (qvacc::gui::InstallVoucherWindows). Caller: the program's application, once.
void InstallVoucherWindows();

}  // namespace qvde::gui
