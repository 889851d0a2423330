#include "shell/gui/interface_export_command.h"

#include "shell/interface_export.h"
#include "ui/folder_dlg.h"
#include "ui/wait_box.h"

namespace qvshell {

void OnExportInterface(CQvApp& app, QWidget* parent) {
  CFolderDlg dlg(std::string(), parent);
  if (dlg.exec() != QDialog::Accepted) return;
  CWaitBox wait;
  (void)ExportInterfaceFiles(app, dlg.GetFolder());
}

}  // namespace qvshell
