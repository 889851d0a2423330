/*
 * Lets the user pick an existing .bmd file and passes that step to ImportBudgetFile as a callback,
 * which keeps widgets out of the import code.
 */
#include "indicators/gui/budget_file_dialog.h"

#include <QFileDialog>

#include "indicators/budget_file_import.h"

namespace qvind::gui {

bool ChooseBudgetFile(QWidget* parent, const std::string& initial, std::string& chosen) {
  QFileDialog dlg(parent, QString(), QString::fromStdString(initial), QStringLiteral("部门预算数据文件(*.bmd)"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(QStringLiteral("bmd"));
  if (!initial.empty()) dlg.selectFile(QString::fromStdString(initial));
  // chosen is written only after an accepted dialog with a file in it, so a cancel leaves the
  // caller's string as it was.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  chosen = dlg.selectedFiles().front().toStdString();
  return true;
}

bool ImportBudgetFileWithDialog(QWidget* parent, CQvDatabase& yearDb) {
  return ImportBudgetFile(yearDb, [parent](const std::string& initial, std::string& chosen) {
    return ChooseBudgetFile(parent, initial, chosen);
  });
}

}  // namespace qvind::gui
