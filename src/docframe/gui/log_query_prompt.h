#pragma once
// The window half of the log document's conditions: the log query dialog.

namespace docframe {

/// Installs the log query dialog (CLogQueryDlg) as the log document's conditions prompt.
/// The program calls it once at start-up.
void InstallLogQueryDialog();

}  // namespace docframe
