#pragma once
// The document and view classes of the double-entry voucher window (kind 100, "CCkDoc"
// with "CCkView") and of the voucher summary (kind 101), installed under the names the
// module's kind table gives (CCkType::DocumentKinds).

namespace qvde {

/// Installs "CCkDoc" (CCkDoc) and "CCkView" (CCkView, the voucher pane) unless
/// installed already, and the accounting voucher classes of the summary. Caller: the program, before its modules register
/// their templates.
void InstallVoucherClasses();

}  // namespace qvde
