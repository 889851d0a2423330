#pragma once
// The right-aligned "&S.确认" / "&X.取消" button row most edit dialogs end with.

class CQvDlg;
class QHBoxLayout;
class QPushButton;

namespace qvui {

struct OkCancelRow {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* layout = nullptr;  // not yet placed: the caller adds it to its own layout
};

/// Creates the OK and Cancel buttons on `dlg` (in that order), makes OK the dialog's OK
/// button (it runs CQvDlg::accept) and lets Cancel reject the dialog. Returns both buttons
/// and a row holding a stretch of factor `stretch` followed by OK and Cancel.
[[nodiscard]] OkCancelRow MakeOkCancelRow(CQvDlg* dlg, int stretch = 0);

}  // namespace qvui
