#include "shell/gui/interface_export_command.h"

#include "shell/interface_export.h"
#include "ui/folder_dlg.h"
#include "ui/wait_box.h"

namespace qvshell {

void OnExportInterface(CQvApp& app, QWidget* parent) {
  // The dialog starts at the folder of the last export, else at the account set's.
  CFolderDlg dlg(InterfaceExportStartFolder(app), parent);
  if (dlg.exec() != QDialog::Accepted) return;
  RememberInterfaceExportFolder(app, dlg.GetFolder());
  CWaitBox wait;
  (void)ExportInterfaceFiles(app, dlg.GetFolder());
}

}  // namespace qvshell
