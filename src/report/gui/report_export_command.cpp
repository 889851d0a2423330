/*
 * Supplies ExportReport with two hooks: one asks for the target file, the other creates the wait
 * box when writing starts and destroys it when writing ends.
 */
#include "report/gui/report_export_command.h"

#include <memory>

#include "shell/gui/qv_save_as_dlg.h"
#include "ui/wait_box.h"

namespace qvbb {

ExportOutcome OnExportReport(const CQvbbData& report, int editState, QWidget* parent) {
  std::unique_ptr<CWaitBox> wait;
  ReportExportHooks hooks;
  hooks.choose = [parent](const std::string& name, const std::vector<qvexport::ExportType>& offered) {
    return ChooseExportFile(name, offered, parent);
  };
  hooks.busy = [&wait](bool writing) {
    if (writing) wait = std::make_unique<CWaitBox>();
    else wait.reset();
  };
  return ExportReport(report, editState, hooks);
}

}  // namespace qvbb
